#pragma once
// The values of one record of a TRxMemoryData, kept in one heap block whose size follows
// the values stored rather than the declared field sizes:
//
//   header | fixed part | text slots | text bytes
//
// The fixed part holds the fields that are not text (nor blobs), each as a has-value byte
// and its data, at offsets laid out once per table. Each text field has a slot, the
// (offset, length) of its bytes in the text area; an empty or null text has (0, 0).
// A record as the table stores it is compact: its texts lie in slot order without gaps,
// and the slots after the last text that holds something are left out (they read as
// empty). A writable copy, the pending edit or insert and the filter's scratch record,
// has every slot and room to grow; writing a text there never moves the other values'
// meaning, only, when the room runs out, the block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

// How the records of one open table are laid out, computed on Open from the definitions.
struct TRecordShape {
  uint32_t fixedSize = 0;  // bytes of the fixed part
  uint32_t textSlots = 0;  // one per text field, in definition order
  // Offsets and lengths take 32 bits each when the texts of one record may exceed what
  // 16 bits address, and 16 bits otherwise.
  bool wideSlots = false;

  // The shape of a record with `fixedSize` bytes of fixed part and text fields whose
  // sizes add up to `textSizeSum`.
  static TRecordShape For(size_t fixedSize, size_t textSlots, size_t textSizeSum);
};

namespace record_slots {

// Where a text lies in the text area.
struct Place {
  uint32_t offset = 0;
  uint32_t length = 0;
};

// A slot array whose offsets and lengths are `Word`s.
template <typename Word>
struct Slots {
  static constexpr size_t kBytes = 2 * sizeof(Word);

  static Place Get(const uint8_t* array, uint32_t slot) noexcept {
    Word words[2];
    std::memcpy(words, array + slot * kBytes, kBytes);
    return {words[0], words[1]};
  }

  static void Put(uint8_t* array, uint32_t slot, Place place) noexcept {
    const Word words[2] = {static_cast<Word>(place.offset), static_cast<Word>(place.length)};
    std::memcpy(array + slot * kBytes, words, kBytes);
  }
};

inline size_t SlotBytes(const TRecordShape& shape) noexcept {
  return shape.wideSlots ? Slots<uint32_t>::kBytes : Slots<uint16_t>::kBytes;
}

inline Place Get(const TRecordShape& shape, const uint8_t* array, uint32_t slot) noexcept {
  return shape.wideSlots ? Slots<uint32_t>::Get(array, slot) : Slots<uint16_t>::Get(array, slot);
}

inline void Put(const TRecordShape& shape, uint8_t* array, uint32_t slot, Place place) noexcept {
  shape.wideSlots ? Slots<uint32_t>::Put(array, slot, place) : Slots<uint16_t>::Put(array, slot, place);
}

}  // namespace record_slots

class TRecordBlock {
 public:
  TRecordBlock() = default;  // holds nothing until a block is moved in

  // A writable record of `shape` with every value null.
  static TRecordBlock Blank(const TRecordShape& shape);
  // A writable copy of this record: every slot, room to grow.
  TRecordBlock WritableCopy(const TRecordShape& shape) const;
  // The record as the table stores it: no room beyond its texts, no trailing empty slots.
  TRecordBlock CompactCopy(const TRecordShape& shape) const;

  uint8_t* Fixed() noexcept { return bytes_.get() + sizeof(Header); }
  const uint8_t* Fixed() const noexcept { return bytes_.get() + sizeof(Header); }

  // The text in `slot`; empty for a null text. Valid until the block is written to.
  std::string_view Text(const TRecordShape& shape, uint32_t slot) const noexcept {
    if (slot >= Head().slotCount) return {};
    const record_slots::Place text = record_slots::Get(shape, SlotsAt(shape), slot);
    return {reinterpret_cast<const char*>(TextAt(shape)) + text.offset, text.length};
  }

  // Stores `text` (already cut to the field's size) in `slot` of a writable record;
  // empty makes it null. `text` may lie inside this record. Raises std::bad_alloc only,
  // and then leaves the record as it was.
  void SetText(const TRecordShape& shape, uint32_t slot, std::string_view text) {
    const record_slots::Place old = record_slots::Get(shape, SlotsAt(shape), slot);
    const auto length = static_cast<uint32_t>(text.size());
    if (length <= old.length) {
      // In place: what the old text leaves over is dead until the block is next repacked.
      if (length != 0) std::memmove(TextAt(shape) + old.offset, text.data(), length);
      record_slots::Put(shape, SlotsAt(shape), slot, {length != 0 ? old.offset : 0, length});
    } else if (length <= Head().textCapacity - Head().textEnd) {
      AppendText(shape, slot, text);
    } else {
      SetTextInLargerBlock(shape, slot, text);
    }
  }

 private:
  struct Header {
    uint32_t slotCount;     // slots present; the ones after them read as empty
    uint32_t textEnd;       // bytes of the text area in use, live or overwritten
    uint32_t textCapacity;  // bytes of the text area
  };
  struct Free {
    void operator()(uint8_t* bytes) const noexcept { std::free(bytes); }
  };

  static TRecordBlock Allocate(const TRecordShape& shape, uint32_t slotCount, size_t textCapacity);
  // A copy with `slotCount` slots and `textCapacity` bytes of text area, the texts packed
  // in slot order; `dropped` (if any) is copied as null.
  TRecordBlock Repacked(const TRecordShape& shape, uint32_t slotCount, size_t textCapacity,
                        uint32_t dropped = UINT32_MAX) const;
  // A copy with `slotCount` slots of a record whose first `slotCount` slots are packed:
  // their texts lie in slot order from the start of the text area and end at `textEnd`.
  TRecordBlock CopiedAsPacked(const TRecordShape& shape, uint32_t slotCount, uint32_t textEnd,
                              size_t textCapacity) const;
  // SetText when the text area has no room left for `text`.
  void SetTextInLargerBlock(const TRecordShape& shape, uint32_t slot, std::string_view text);
  // Stores `text` at the end of the text area, which has room for it.
  void AppendText(const TRecordShape& shape, uint32_t slot, std::string_view text) noexcept {
    Header& head = Head();
    std::memcpy(TextAt(shape) + head.textEnd, text.data(), text.size());
    record_slots::Put(shape, SlotsAt(shape), slot, {head.textEnd, static_cast<uint32_t>(text.size())});
    head.textEnd += static_cast<uint32_t>(text.size());
  }

  Header& Head() noexcept { return *reinterpret_cast<Header*>(bytes_.get()); }
  const Header& Head() const noexcept { return *reinterpret_cast<const Header*>(bytes_.get()); }
  uint8_t* SlotsAt(const TRecordShape& shape) const noexcept { return bytes_.get() + sizeof(Header) + shape.fixedSize; }
  uint8_t* TextAt(const TRecordShape& shape) const noexcept {
    return SlotsAt(shape) + Head().slotCount * record_slots::SlotBytes(shape);
  }
  // Where the texts of the first `slotCount` slots end when they are packed; nothing
  // when they are not.
  std::optional<uint32_t> PackedEnd(const TRecordShape& shape, uint32_t slotCount) const noexcept;
  // The text bytes of the first `slotCount` slots.
  size_t LiveTextBytes(const TRecordShape& shape, uint32_t slotCount) const noexcept;

  std::unique_ptr<uint8_t[], Free> bytes_;
};
