#pragma once
// TWideStrings: an ordered list of UTF-16 lines, each with a 32-bit flags word. Memo
// views keep their text in one; the text layout keeps its laid-out lines in another,
// where the flags mark paragraph starts and ends.
//
// - Setting Text splits at CR LF, CR, LF and U+2028 (CR LF is one break); a final line
//   break does not make an empty last line. Reading Text joins the lines, each followed
//   by CR LF.
// - LoadFromStream reads from the current position to the end: UTF-16LE when the bytes
//   start with the mark FF FE (the mark is dropped; an odd last byte is ignored),
//   otherwise 8-bit text in the system code page. SaveToStream writes UTF-16LE without
//   a mark. File errors are the stream classes' errors (EFOpenError, ...).
// - An index outside 0 .. Count() - 1 raises EListError.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TStream;

class TWideStrings {
 public:
  TWideStrings() = default;
  TWideStrings(const TWideStrings&) = default;
  TWideStrings& operator=(const TWideStrings&) = default;
  // The lines moved away take their stamp with them; the emptied list has none.
  TWideStrings(TWideStrings&& other) noexcept
      : items_(std::move(other.items_)), stamp_(std::exchange(other.stamp_, 0)) {
    other.items_.clear();
  }
  TWideStrings& operator=(TWideStrings&& other) noexcept {
    if (this != &other) {
      items_ = std::move(other.items_);
      other.items_.clear();
      stamp_ = std::exchange(other.stamp_, 0);
    }
    return *this;
  }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }

  const std::u16string& Strings(int index) const;
  const std::u16string& operator[](int index) const { return Strings(index); }
  void SetStrings(int index, std::u16string text);
  uint32_t Flags(int index) const;
  void SetFlags(int index, uint32_t flags);

  // Appends and returns the new line's index.
  int Add(std::u16string text, uint32_t flags = 0);
  // Inserts before `index` (Count() appends).
  void Insert(int index, std::u16string text, uint32_t flags = 0);
  void Delete(int index);
  void Clear() {
    Changed();
    items_.clear();
  }
  // The first line equal to `text` (case-sensitive), or -1.
  int IndexOf(std::u16string_view text) const;

  std::u16string Text() const;
  void SetText(std::u16string_view text);

  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  bool operator==(const TWideStrings& other) const { return stamp_ == other.stamp_ || items_ == other.items_; }

  // Names the lines held: equal stamps mean equal lines. A copy takes its source's stamp,
  // every change makes a new one, so whoever keeps something worked out from the lines
  // tells by the stamp, without reading them, whether it still holds.
  uint64_t Stamp() const { return stamp_; }

 private:
  struct TItem {
    std::u16string Text;
    uint32_t Flags = 0;
    // Each line's units compared as one block: the library compares 16-bit strings a
    // unit at a time, and a memo compares its text with the last one on every record.
    bool operator==(const TItem& other) const {
      return Flags == other.Flags && Text.size() == other.Text.size() &&
             std::memcmp(Text.data(), other.Text.data(), Text.size() * sizeof(char16_t)) == 0;
    }
  };
  void CheckIndex(int index) const;
  void Changed() { stamp_ = NewStamp(); }
  static uint64_t NewStamp();
  std::vector<TItem> items_;
  uint64_t stamp_ = 0;  // 0: never changed, so empty
};
