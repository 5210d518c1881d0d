/*
 * Keeps a list of UTF-16 lines, each with a flags word, behind index-checked accessors, and every
 * method that changes the list calls Changed() first. SetText splits a text on CR, LF, CR LF and
 * U+2028, finding the breaks eight characters at a time where SSE2 is available. Text joins the
 * lines back with CR LF after each one. Streams and files are read as UTF-16LE when they start
 * with the bytes FF FE and through codepage::ToWide otherwise, and are written as UTF-16LE.
 * NewStamp hands out numbers unique across threads.
 */
#include "text/frxUnicodeUtils.h"

#include <atomic>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/CodePage.h"
#include "platform/ListError.h"
#include "platform/Stream.h"

uint64_t TWideStrings::NewStamp() {
  // Unique across threads without a counter they share: each thread numbers its own
  // stamps above its serial number.
  static std::atomic<uint64_t> threads{0};
  // A thread's first call takes the next serial number t and starts from t << 40, so the first
  // thread hands out 2^40 + 1, 2^40 + 2 and so on. Stamps of different threads stay apart while
  // each thread makes fewer than 2^40.
  thread_local uint64_t last = (threads.fetch_add(1, std::memory_order_relaxed) + 1) << 40;
  return ++last;
}

void TWideStrings::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
}

const std::u16string& TWideStrings::Strings(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Text;
}

void TWideStrings::SetStrings(int index, std::u16string text) {
  Changed();
  CheckIndex(index);
  items_[static_cast<size_t>(index)].Text = std::move(text);
}

uint32_t TWideStrings::Flags(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Flags;
}

void TWideStrings::SetFlags(int index, uint32_t flags) {
  Changed();
  CheckIndex(index);
  items_[static_cast<size_t>(index)].Flags = flags;
}

int TWideStrings::Add(std::u16string text, uint32_t flags) {
  Changed();
  items_.push_back({std::move(text), flags});
  return Count() - 1;
}

void TWideStrings::Insert(int index, std::u16string text, uint32_t flags) {
  Changed();
  // Index Count() is allowed here and appends.
  if (index < 0 || index > Count()) RaiseListIndexError(index);
  items_.insert(items_.begin() + index, {std::move(text), flags});
}

void TWideStrings::Delete(int index) {
  Changed();
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

int TWideStrings::IndexOf(std::u16string_view text) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Text == text) return static_cast<int>(i);
  return -1;
}

std::u16string TWideStrings::Text() const {
  size_t size = 0;
  // Each line is followed by CR LF, the last included, so ["a", "b"] gives "a\r\nb\r\n" and an
  // empty list gives an empty string.
  for (const TItem& item : items_) size += item.Text.size() + 2;
  std::u16string out;
  out.reserve(size);
  for (const TItem& item : items_) {
    out += item.Text;
    out += u"\r\n";
  }
  return out;
}

namespace {

// Characters above CR need only the U+2028 test.
bool IsLineBreak(char16_t c) { return c <= u'\r' ? c == u'\r' || c == u'\n' : c == u'\u2028'; }

// The index of the first CR, LF or U+2028 at or after `from`, or `size`. Memo texts are
// split on every record and every page read back, so eight characters are tested at once.
size_t FindLineBreak(const char16_t* text, size_t from, size_t size) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi16(u'\r');
  const __m128i lf = _mm_set1_epi16(u'\n');
  const __m128i ls = _mm_set1_epi16(static_cast<short>(0x2028));
  // Two mask bits per character.
  auto breaksAt = [&](size_t at) {
    // cmpeq sets all 16 bits of a matching character and movemask takes one bit per byte, so a
    // break at character j shows as bits 2j and 2j + 1, and ctz / 2 finds the first one.
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chars, cr), _mm_cmpeq_epi16(chars, lf)),
                                      _mm_cmpeq_epi16(chars, ls));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  };
  if (size >= 8) {
    for (; from + 8 <= size; from += 8)
      if (const unsigned mask = breaksAt(from); mask != 0) return from + static_cast<size_t>(__builtin_ctz(mask)) / 2;
    if (from == size) return size;
    // The last partial block: the eight characters ending the text, less those already seen.
    const size_t last = size - 8;
    // Reloads the last eight characters, overlapping the checked ones, and masks off those before
    // `from`. For size 11 and from 8, the load starts at 3 and the bits of characters 3..7 are
    // cleared.
    const unsigned mask = breaksAt(last) & (~0u << (2 * (from - last)));
    return mask != 0 ? last + static_cast<size_t>(__builtin_ctz(mask)) / 2 : size;
  }
#endif
  while (from < size && !IsLineBreak(text[from])) ++from;
  return from;
}

}  // namespace

void TWideStrings::SetText(std::u16string_view text) {
  Changed();
  // The lines already held are overwritten in place, so their buffers are reused: a memo
  // gets a text of the same shape on every record.
  size_t count = 0;
  auto put = [this, &count](std::u16string_view line) {
    if (count < items_.size()) {
      items_[count].Text.assign(line);
      items_[count].Flags = 0;
    } else {
      items_.push_back({std::u16string(line), 0});
    }
    ++count;
  };
  const size_t size = text.size();
  size_t start = 0;
  while (start < size) {
    const size_t end = FindLineBreak(text.data(), start, size);
    put(text.substr(start, end - start));
    if (end == size) break;
    // A CR LF pair is one break, while a lone CR, a lone LF or a U+2028 each end a line. A break
    // at the very end adds no empty line, and an empty text leaves no lines.
    start = end + ((text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') ? 2 : 1);
  }
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(count), items_.end());
}

void TWideStrings::LoadFromStream(TStream& stream) {
  const int64_t size = stream.Size() - stream.Position();
  // Reads everything from the current position to the end.
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
      static_cast<uint8_t>(bytes[1]) == 0xFE) {
    // Pairs of bytes after the mark, low byte first; an odd last byte is ignored.
    std::u16string wide((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
      wide[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 + 2 * i]) |
                                      (static_cast<uint8_t>(bytes[3 + 2 * i]) << 8));
    SetText(wide);
  } else {
    SetText(codepage::ToWide(bytes));
  }
}

// Writes UTF-16LE, low byte first, with no byte-order mark.
void TWideStrings::SaveToStream(TStream& stream) const {
  const std::u16string text = Text();
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  stream.WriteString(bytes);
}

void TWideStrings::LoadFromFile(const std::string& path) {
  TFileStream stream(path, TFileMode::OpenRead);
  LoadFromStream(stream);
}

void TWideStrings::SaveToFile(const std::string& path) const {
  TFileStream stream(path, TFileMode::Create);
  SaveToStream(stream);
}
