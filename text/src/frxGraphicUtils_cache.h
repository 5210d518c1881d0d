#pragma once
// The layouts a TfrxDrawText keeps for reuse. An entry is found by a hash of every input
// of LayOutText and taken only when all of them compare equal, so a reused layout is
// the one a fresh LayOutText would make. Past the entry count or the total size an
// entry not used since the clock hand last passed it gives way (second chance).
// A hit allocates nothing; a miss reuses the slot's key storage.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/frxGraphicUtils.h"

// What LayOutText reads besides the source lines.
struct TfrxLayoutSettings {
  TFont Font;     // measuring, and the tag parser's default record (size, style, colour)
  int Width = 0;  // the available width in screen pixels
  double CharSpacing = 0;
  double ParagraphGap = 0;
  bool WordWrap = false;
  bool AllowTags = false;
  bool RotatedQuarter = false;
  bool WordBreak = false;
  bool UseDefaultCharset = false;

  bool operator==(const TfrxLayoutSettings&) const = default;
};

class TfrxDrawText::TLayoutCache {
 public:
  // A layout larger than this (estimated bytes) is not kept.
  static constexpr size_t kMaxEntryBytes = 64 * 1024;
  // The most all kept entries may take together.
  static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

  explicit TLayoutCache(size_t capacity) { SetCapacity(capacity); }

  // Drops every kept layout.
  void SetCapacity(size_t entries);
  size_t Capacity() const { return slots_.size(); }
  size_t Hits() const { return hits_; }

  static uint64_t Hash(const TfrxLayoutSettings& settings, const TWideStrings& lines);
  // The kept layout of these inputs, or null.
  const std::shared_ptr<const TLayout>* Find(uint64_t hash, const TfrxLayoutSettings& settings,
                                             const TWideStrings& lines);
  // Keeps `layout` as the one of these inputs (after a Find that found nothing).
  void Add(uint64_t hash, const TfrxLayoutSettings& settings, const TWideStrings& lines,
           std::shared_ptr<const TLayout> layout);

 private:
  struct TEntry {
    uint64_t Hash = 0;
    TfrxLayoutSettings Settings;
    // Every source line as its length (two units) and its text.
    std::u16string Key;
    std::shared_ptr<const TLayout> Layout;  // null: a free slot
    size_t Bytes = 0;
    bool Used = false;  // looked up since the clock hand passed
  };

  // The position in table_ of `hash`, or of the empty cell where it would go.
  size_t Probe(uint64_t hash) const;
  void Unindex(uint64_t hash);
  void Drop(size_t slot);
  // A free slot, after dropping entries until `bytes` more fit.
  size_t MakeRoom(size_t bytes);

  std::vector<TEntry> slots_;
  size_t occupied_ = 0;
  size_t hand_ = 0;
  size_t bytes_ = 0;
  size_t hits_ = 0;
  // Open addressing over the hashes, linear probing: slot + 1, 0 for an empty cell.
  std::vector<uint32_t> table_;
};
