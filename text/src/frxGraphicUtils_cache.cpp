// TfrxDrawText: the kept layouts.
#include "frxGraphicUtils_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t hash, uint64_t value) {
  hash = (hash ^ value) * kMultiplier;
  return hash ^ (hash >> 32);
}

// Four units at a time; the cache compares every key in full, so the hash need only
// spread ordinary texts well.
uint64_t MixText(uint64_t hash, std::u16string_view text) {
  const char16_t* p = text.data();
  size_t n = text.size();
  hash = Mix(hash, n);
  for (; n >= 4; n -= 4, p += 4) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    hash = Mix(hash, word);
  }
  uint64_t tail = 0;
  for (size_t k = 0; k < n; ++k) tail |= static_cast<uint64_t>(p[k]) << (16 * k);
  return Mix(hash, tail);
}

// The key form of the lines: each as its length in two units, then its text.
bool SameKey(const std::u16string& key, const TWideStrings& lines) {
  size_t at = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::u16string& line = lines[i];
    if (key.size() - at < 2 + line.size()) return false;
    if (key[at] != static_cast<char16_t>(line.size() & 0xFFFF) ||
        key[at + 1] != static_cast<char16_t>(line.size() >> 16))
      return false;
    if (std::memcmp(key.data() + at + 2, line.data(), line.size() * sizeof(char16_t)) != 0) return false;
    at += 2 + line.size();
  }
  return at == key.size();
}

void MakeKey(std::u16string& key, const TWideStrings& lines) {
  key.clear();
  for (int i = 0; i < lines.Count(); ++i) {
    const std::u16string& line = lines[i];
    key.push_back(static_cast<char16_t>(line.size() & 0xFFFF));
    key.push_back(static_cast<char16_t>(line.size() >> 16));
    key += line;
  }
}

}  // namespace

uint64_t TfrxDrawText::TLayoutCache::Hash(const TfrxLayoutSettings& s, const TWideStrings& lines) {
  const TFont& f = s.Font;
  uint64_t h = 0;
  for (char c : f.Name) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
  h = Mix(h, (static_cast<uint64_t>(static_cast<uint32_t>(f.Size)) << 32) | static_cast<uint32_t>(f.Color));
  h = Mix(h, (static_cast<uint64_t>(static_cast<uint32_t>(f.Charset)) << 32) |
                 (static_cast<uint64_t>(static_cast<uint32_t>(s.Width)) << 16) | (uint64_t{f.Pitch} << 8) | f.Style);
  h = Mix(h, std::bit_cast<uint64_t>(s.CharSpacing));
  h = Mix(h, std::bit_cast<uint64_t>(s.ParagraphGap));
  h = Mix(h, (s.WordWrap ? 1u : 0u) | (s.AllowTags ? 2u : 0u) | (s.RotatedQuarter ? 4u : 0u) |
                 (s.WordBreak ? 8u : 0u) | (s.UseDefaultCharset ? 16u : 0u) |
                 (static_cast<uint64_t>(static_cast<uint32_t>(lines.Count())) << 32));
  for (int i = 0; i < lines.Count(); ++i) h = MixText(h, lines[i]);
  return h;
}

void TfrxDrawText::TLayoutCache::SetCapacity(size_t entries) {
  // Slot numbers fit the table's cells; the table stays at most half full.
  entries = std::min<size_t>(entries, 1u << 20);
  slots_.assign(entries, TEntry{});
  table_.assign(entries == 0 ? 0 : std::bit_ceil(entries * 2), 0);
  occupied_ = hand_ = bytes_ = 0;
}

size_t TfrxDrawText::TLayoutCache::Probe(uint64_t hash) const {
  const size_t mask = table_.size() - 1;
  size_t cell = static_cast<size_t>(hash) & mask;
  while (table_[cell] != 0 && slots_[table_[cell] - 1].Hash != hash) cell = (cell + 1) & mask;
  return cell;
}

const std::shared_ptr<const TfrxDrawText::TLayout>* TfrxDrawText::TLayoutCache::Find(
    uint64_t hash, const TfrxLayoutSettings& settings, const TWideStrings& lines) {
  if (table_.empty()) return nullptr;
  const uint32_t cell = table_[Probe(hash)];
  if (cell == 0) return nullptr;
  TEntry& entry = slots_[cell - 1];
  if (!(entry.Settings == settings) || !SameKey(entry.Key, lines)) return nullptr;
  entry.Used = true;
  ++hits_;
  return &entry.Layout;
}

void TfrxDrawText::TLayoutCache::Unindex(uint64_t hash) {
  // Backward-shift deletion keeps every probe sequence unbroken.
  const size_t mask = table_.size() - 1;
  size_t hole = Probe(hash);
  if (table_[hole] == 0) return;
  for (size_t next = (hole + 1) & mask; table_[next] != 0; next = (next + 1) & mask) {
    const size_t home = static_cast<size_t>(slots_[table_[next] - 1].Hash) & mask;
    // Move the cell back unless its home lies cyclically in (hole, next].
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    table_[hole] = table_[next];
    hole = next;
  }
  table_[hole] = 0;
}

void TfrxDrawText::TLayoutCache::Drop(size_t slot) {
  TEntry& entry = slots_[slot];
  Unindex(entry.Hash);
  entry.Layout.reset();
  bytes_ -= entry.Bytes;
  entry.Bytes = 0;
  --occupied_;
}

size_t TfrxDrawText::TLayoutCache::MakeRoom(size_t bytes) {
  // The clock: a used entry loses its mark and stays for one more round.
  for (;;) {
    TEntry& entry = slots_[hand_];
    const size_t slot = hand_;
    hand_ = (hand_ + 1) % slots_.size();
    if (entry.Layout && entry.Used) {
      entry.Used = false;
      continue;
    }
    if (entry.Layout) Drop(slot);
    if (occupied_ < slots_.size() && bytes_ + bytes <= kMaxBytes) return slot;
  }
}

void TfrxDrawText::TLayoutCache::Add(uint64_t hash, const TfrxLayoutSettings& settings,
                                      const TWideStrings& lines,
                                      std::shared_ptr<const TLayout> layout) {
  if (slots_.empty()) return;
  // A rough size: the source lines, the source text, and each laid-out character with
  // its style record.
  size_t bytes = layout->Source.size() * sizeof(char16_t);
  for (int i = 0; i < lines.Count(); ++i) bytes += 4 + lines[i].size() * sizeof(char16_t);
  for (const TfrxHTMLTags& runs : layout->Runs)
    bytes += 64 + runs.size() * (sizeof(TfrxHTMLTag) + sizeof(char16_t));
  if (bytes > kMaxEntryBytes) return;

  // Another key of the same hash gives way.
  if (const uint32_t same = table_[Probe(hash)]; same != 0) Drop(same - 1);
  const size_t slot = MakeRoom(bytes);
  TEntry& entry = slots_[slot];
  entry.Hash = hash;
  entry.Settings = settings;
  MakeKey(entry.Key, lines);
  entry.Layout = std::move(layout);
  entry.Bytes = bytes;
  entry.Used = false;
  table_[Probe(hash)] = static_cast<uint32_t>(slot + 1);
  bytes_ += bytes;
  ++occupied_;
}
