#include "platform/CodePage.h"

#include <iconv.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cerrno>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace codepage {
namespace {

std::string IconvName(int codePage) {
  switch (codePage) {
    case kUtf8: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 10000: return "MACINTOSH";
    case 10029: return "MAC-CENTRALEUROPE";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    default: return "CP" + std::to_string(codePage);
  }
}

// iconv descriptors are costly to open; each (from, to) pair is opened once and kept.
// A descriptor holds conversion state, so use is serialised per pair.
struct Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  std::mutex lock;
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

Converter* GetConverter(const std::string& from, const std::string& to) {
  static std::mutex mapLock;
  static std::unordered_map<std::string, std::unique_ptr<Converter>> converters;
  std::lock_guard<std::mutex> guard(mapLock);
  auto& slot = converters[from + '>' + to];
  if (!slot) {
    slot = std::make_unique<Converter>();
    slot->cd = iconv_open(to.c_str(), from.c_str());
  }
  return slot->cd == reinterpret_cast<iconv_t>(-1) ? nullptr : slot.get();
}

// Converts `size` bytes; an unconvertible or malformed input unit is replaced by
// `replacement` (already in the target encoding) and skipped by `inputUnit` bytes.
std::string Run(const std::string& from, const std::string& to, const char* data, size_t size,
                std::string_view replacement, size_t inputUnit) {
  Converter* conv = GetConverter(from, to);
  if (!conv) throw std::runtime_error("Unsupported code page conversion " + from + " to " + to);
  std::lock_guard<std::mutex> guard(conv->lock);
  iconv(conv->cd, nullptr, nullptr, nullptr, nullptr);

  std::string out;
  out.reserve(size * 2 + 8);
  std::vector<char> buffer(4096);
  char* in = const_cast<char*>(data);
  size_t inLeft = size;
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t rc = iconv(conv->cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    if (rc == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end): replace one unit and go on.
      out.append(replacement);
      size_t skip = std::min(inputUnit, inLeft);
      in += skip;
      inLeft -= skip;
      iconv(conv->cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

std::u16string BytesToU16(const std::string& bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  return out;
}

std::string U16ToBytes(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

// U+FFFD in UTF-16LE for a byte the code page leaves undefined.
const std::string kReplacement("\xFD\xFF", 2);

std::u16string IconvToWide(std::string_view text, int codePage) {
  return BytesToU16(Run(IconvName(codePage), "UTF-16LE", text.data(), text.size(), kReplacement, 1));
}

std::string IconvFromWide(std::u16string_view text, int codePage) {
  std::string bytes = U16ToBytes(text);
  return Run("UTF-16LE", IconvName(codePage), bytes.data(), bytes.size(), "?", 2);
}

// Texts are converted for every object of every page, so the common cases skip iconv:
// the single-byte code pages go through a table made once from iconv itself (one byte
// at a time, which is how a stateless single-byte conversion works anyway), and UTF-8
// is decoded and encoded directly while it is well-formed. Anything else - a character
// the table cannot give back, a malformed sequence - goes through iconv as before, so
// the results never differ.
constexpr int kSingleByteCodePages[] = {437,  850,  852,  866,  874,  1250,  1251,  1252,  1253, 1254,
                                        1255, 1256, 1257, 1258, 10000, 10029, 20127, 28591, 28592};

// The place of a single-byte code page in kSingleByteCodePages, or -1.
int SingleByteSlot(int codePage) {
  for (size_t i = 0; i < std::size(kSingleByteCodePages); ++i)
    if (kSingleByteCodePages[i] == codePage) return static_cast<int>(i);
  return -1;
}

struct SingleByteTable {
  char16_t wide[256] = {};
  std::vector<int16_t> back = std::vector<int16_t>(65536, -1);  // unit -> byte, -1: ask iconv
};

const SingleByteTable* TableOf(int codePage) {
  const int slot = SingleByteSlot(codePage);
  if (slot < 0) return nullptr;
  // Made once per code page and never freed, so a table once published is read without
  // the lock: every short text of every object goes through here.
  static std::atomic<const SingleByteTable*> published[std::size(kSingleByteCodePages)] = {};
  if (const SingleByteTable* table = published[slot].load(std::memory_order_acquire)) return table;
  static std::mutex lock;
  static std::unique_ptr<SingleByteTable> tables[std::size(kSingleByteCodePages)];
  std::lock_guard<std::mutex> guard(lock);
  std::unique_ptr<SingleByteTable>& made = tables[slot];
  if (!made) {
    auto table = std::make_unique<SingleByteTable>();
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      const std::u16string unit = IconvToWide(std::string_view(&c, 1), codePage);
      if (unit.size() != 1) return nullptr;  // not single-byte after all: iconv every time
      table->wide[byte] = unit[0];
    }
    for (int byte = 0; byte < 256; ++byte) {
      const char16_t unit = table->wide[byte];
      if (unit == u'\uFFFD') continue;
      // A character two bytes give: which one iconv writes back is its choice.
      int16_t& entry = table->back[unit];
      entry = entry == -1 ? static_cast<int16_t>(byte) : int16_t{-2};
    }
    made = std::move(table);
    published[slot].store(made.get(), std::memory_order_release);
  }
  return made.get();
}

// Well-formed UTF-8 only (no overlong forms, surrogates or values past U+10FFFF).
bool DecodeUtf8(std::string_view text, std::u16string& out) {
  // Written in place: a byte gives at most one code unit, four bytes two.
  const size_t start = out.size();
  out.resize(start + text.size());
  char16_t* o = out.data() + start;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
#ifdef __SSE2__
      // Runs of ASCII, most of an invoice's text, are widened eight bytes at a time.
      while (end - p >= 8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        if ((_mm_movemask_epi8(bytes) & 0xFF) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
        p += 8;
        o += 8;
      }
      // A shorter run four bytes at a time.
      if (end - p >= 4) {
        uint32_t word;
        std::memcpy(&word, p, 4);
        if ((word & 0x80808080u) == 0) {
          const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(word));
          _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
          p += 4;
          o += 4;
        }
      }
      if (p == end || *p >= 0x80) continue;
#endif
      *o++ = static_cast<char16_t>(*p);
      ++p;
      continue;
    }
    int length;
    char32_t code, minimum;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2, code = c & 0x1F, minimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, code = c & 0x0F, minimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, code = c & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    if (end - p < length) return false;
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    if (code >= 0x10000) {
      *o++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(code);
    }
    p += length;
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return true;
}

// Well-formed UTF-16 only (surrogates in pairs).
bool EncodeUtf8(std::u16string_view text, std::string& out) {
  // Appends in place: a code unit gives at most three bytes, a surrogate pair four.
  const size_t start = out.size();
  out.resize(start + 3 * text.size());
  char* p = out.data() + start;
  for (size_t i = 0; i < text.size(); ++i) {
#ifdef __SSE2__
    // Runs of ASCII, most of an invoice's text, are copied eight units at a time.
    while (i + 8 <= text.size()) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) break;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(units, units));
      p += 8;
      i += 8;
    }
    // A shorter run (a number, a short word) four units at a time.
    if (i + 4 <= text.size()) {
      const __m128i units = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text.data() + i));
      const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
      if ((_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) & 0xFF) == 0xFF) {
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(units, units));
        std::memcpy(p, &bytes, 4);
        p += 4;
        i += 4;
      }
    }
    if (i == text.size()) break;
#endif
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDFFF) {
      if (code > 0xDBFF || i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
        out.resize(start);
        return false;
      }
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (code < 0x80) {
      *p++ = static_cast<char>(code);
    } else if (code < 0x800) {
      *p++ = static_cast<char>(0xC0 | (code >> 6));
      *p++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (code >> 12));
      *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | (code >> 18));
      *p++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
  return true;
}

}  // namespace

std::u16string ToWide(std::string_view text, int codePage) {
  if (text.empty()) return {};
  if (codePage == kUtf8) {
    std::u16string out;
    if (DecodeUtf8(text, out)) return out;
  } else if (const SingleByteTable* table = TableOf(codePage)) {
    std::u16string out(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = table->wide[static_cast<unsigned char>(text[i])];
    return out;
  }
  return IconvToWide(text, codePage);
}

std::string FromWide(std::u16string_view text, int codePage) {
  if (text.empty()) return {};
  if (codePage == kUtf8) {
    std::string out;
    if (EncodeUtf8(text, out)) return out;
  } else if (const SingleByteTable* table = TableOf(codePage)) {
    std::string out(text.size(), '\0');
    size_t i = 0;
    for (; i < text.size(); ++i) {
      const int16_t byte = table->back[text[i]];
      if (byte < 0) break;
      out[i] = static_cast<char>(byte);
    }
    if (i == text.size()) return out;
  }
  return IconvFromWide(text, codePage);
}

std::u16string Utf8ToWide(std::string_view utf8) { return ToWide(utf8, kUtf8); }
std::string WideToUtf8(std::u16string_view wide) { return FromWide(wide, kUtf8); }

bool AppendUtf8(std::u16string_view wide, std::string& out) { return EncodeUtf8(wide, out); }
std::string AnsiToUtf8(std::string_view ansi) { return Convert(ansi, kSystemAnsi, kUtf8); }
std::string Utf8ToAnsi(std::string_view utf8) { return Convert(utf8, kUtf8, kSystemAnsi); }

std::string Convert(std::string_view text, int fromCodePage, int toCodePage) {
  if (text.empty() || fromCodePage == toCodePage) return std::string(text);
  return FromWide(ToWide(text, fromCodePage), toCodePage);
}

bool IsSupported(int codePage) {
  return GetConverter(IconvName(codePage), "UTF-16LE") != nullptr;
}

int CharsetCodePage(int charset) {
  switch (charset) {
    case 0: return 1252;     // ANSI_CHARSET
    case 1: return kSystemAnsi;  // DEFAULT_CHARSET
    case 2: return kSystemAnsi;  // SYMBOL_CHARSET has no code page; keep bytes as the system page
    case 77: return kSystemMac;
    case 128: return 932;    // SHIFTJIS
    case 129: return 949;    // HANGEUL
    case 130: return 1361;   // JOHAB
    case 134: return 936;    // GB2312
    case 136: return 950;    // CHINESEBIG5
    case 161: return 1253;   // GREEK
    case 162: return 1254;   // TURKISH
    case 163: return 1258;   // VIETNAMESE
    case 177: return 1255;   // HEBREW
    case 178: return 1256;   // ARABIC
    case 186: return 1257;   // BALTIC
    case 204: return 1251;   // RUSSIAN
    case 222: return 874;    // THAI
    case 238: return 1250;   // EASTEUROPE
    case 255: return kSystemOem;
    default: return kSystemAnsi;
  }
}

}  // namespace codepage
