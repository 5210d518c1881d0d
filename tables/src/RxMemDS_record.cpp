#include "tables/RxMemDS_record.h"

#include <algorithm>
#include <new>
#include <optional>

using record_slots::Place;
using record_slots::SlotBytes;
using record_slots::Slots;

namespace {

constexpr size_t kNarrowLimit = UINT16_MAX;  // the most a 16-bit offset or length says
constexpr size_t kWideLimit = UINT32_MAX;
// Text room of a blank record: a typical record's texts fit without moving the block.
constexpr size_t kBlankTextRoom = 256;

size_t TextLimit(const TRecordShape& shape) { return shape.wideSlots ? kWideLimit : kNarrowLimit; }

// The number of the first `count` slots up to the last one that holds a text. An empty
// slot is all zeros (every write of an empty text makes it so) and a used one is not, so
// the slots are looked at eight bytes at a time.
uint32_t UsedSlots(const uint8_t* array, uint32_t count, size_t slotBytes) {
  size_t bytes = count * slotBytes;
  for (uint64_t word = 0; bytes >= sizeof word; bytes -= sizeof word) {
    std::memcpy(&word, array + bytes - sizeof word, sizeof word);
    if (word != 0) break;
  }
  while (bytes > 0 && array[bytes - 1] == 0) --bytes;
  return static_cast<uint32_t>((bytes + slotBytes - 1) / slotBytes);
}

// The loops over all the slots of a record, written per width so that they do not ask
// for it at each step.
template <typename Word>
struct SlotLoops {
  using S = Slots<Word>;

  static size_t LiveBytes(const uint8_t* array, uint32_t count) {
    size_t live = 0;
    for (uint32_t slot = 0; slot < count; ++slot) live += S::Get(array, slot).length;
    return live;
  }

  // Where the texts of the first `count` slots end, when they lie in slot order from the
  // start of the text area without a gap, as in a record written field after field.
  static std::optional<uint32_t> PackedEnd(const uint8_t* array, uint32_t count) {
    uint32_t end = 0;
    for (uint32_t slot = 0; slot < count; ++slot) {
      const Place text = S::Get(array, slot);
      if (text.offset != (text.length == 0 ? 0 : end)) return std::nullopt;
      end += text.length;
    }
    return end;
  }

  // Copies the texts of `fromCount` slots into `toCount` slots packed in slot order, the
  // slot `dropped` and those past the source's as empty; returns the bytes copied.
  static uint32_t Pack(const uint8_t* fromArray, uint32_t fromCount, const uint8_t* fromText, uint8_t* toArray,
                       uint32_t toCount, uint8_t* toText, uint32_t dropped) {
    uint32_t end = 0;
    for (uint32_t slot = 0; slot < toCount; ++slot) {
      Place text = slot < fromCount && slot != dropped ? S::Get(fromArray, slot) : Place{};
      if (text.length != 0) {
        std::memcpy(toText + end, fromText + text.offset, text.length);
        text.offset = end;
        end += text.length;
      }
      S::Put(toArray, slot, text);
    }
    return end;
  }
};

}  // namespace

TRecordShape TRecordShape::For(size_t fixedSize, size_t textSlots, size_t textSizeSum) {
  // A writable record never holds more live text than all its fields can, so the text
  // area of the narrow shape never needs an offset past the sum of the sizes.
  TRecordShape shape;
  shape.fixedSize = static_cast<uint32_t>(fixedSize);
  shape.textSlots = static_cast<uint32_t>(textSlots);
  shape.wideSlots = textSizeSum > kNarrowLimit;
  return shape;
}

TRecordBlock TRecordBlock::Allocate(const TRecordShape& shape, uint32_t slotCount, size_t textCapacity) {
  const size_t size = sizeof(Header) + shape.fixedSize + slotCount * SlotBytes(shape) + textCapacity;
  auto* bytes = static_cast<uint8_t*>(std::malloc(size));
  if (!bytes) throw std::bad_alloc();
  TRecordBlock block;
  block.bytes_.reset(bytes);
  block.Head() = Header{slotCount, 0, static_cast<uint32_t>(textCapacity)};
  return block;
}

TRecordBlock TRecordBlock::Blank(const TRecordShape& shape) {
  const size_t room = shape.textSlots == 0 ? 0 : std::min(kBlankTextRoom, TextLimit(shape));
  TRecordBlock block = Allocate(shape, shape.textSlots, room);
  std::memset(block.Fixed(), 0, shape.fixedSize + shape.textSlots * SlotBytes(shape));
  return block;
}

TRecordBlock TRecordBlock::WritableCopy(const TRecordShape& shape) const {
  if (const auto end = PackedEnd(shape, Head().slotCount)) return CopiedAsPacked(shape, shape.textSlots, *end, *end);
  return Repacked(shape, shape.textSlots, LiveTextBytes(shape, Head().slotCount));
}

TRecordBlock TRecordBlock::CompactCopy(const TRecordShape& shape) const {
  const uint32_t used = UsedSlots(SlotsAt(shape), Head().slotCount, SlotBytes(shape));
  if (const auto end = PackedEnd(shape, used)) return CopiedAsPacked(shape, used, *end, *end);
  return Repacked(shape, used, LiveTextBytes(shape, used));
}

TRecordBlock TRecordBlock::CopiedAsPacked(const TRecordShape& shape, uint32_t slotCount, uint32_t textEnd,
                                          size_t textCapacity) const {
  TRecordBlock copy = Allocate(shape, slotCount, textCapacity);
  const uint32_t common = std::min(slotCount, Head().slotCount);
  const size_t slotBytes = SlotBytes(shape);
  // The fixed part and the slots lie side by side.
  std::memcpy(copy.Fixed(), Fixed(), shape.fixedSize + common * slotBytes);
  std::memset(copy.SlotsAt(shape) + common * slotBytes, 0, (slotCount - common) * slotBytes);
  std::memcpy(copy.TextAt(shape), TextAt(shape), textEnd);
  copy.Head().textEnd = textEnd;
  return copy;
}

TRecordBlock TRecordBlock::Repacked(const TRecordShape& shape, uint32_t slotCount, size_t textCapacity,
                                    uint32_t dropped) const {
  TRecordBlock copy = Allocate(shape, slotCount, textCapacity);
  std::memcpy(copy.Fixed(), Fixed(), shape.fixedSize);
  const auto pack = shape.wideSlots ? &SlotLoops<uint32_t>::Pack : &SlotLoops<uint16_t>::Pack;
  copy.Head().textEnd =
      pack(SlotsAt(shape), Head().slotCount, TextAt(shape), copy.SlotsAt(shape), slotCount, copy.TextAt(shape), dropped);
  return copy;
}

void TRecordBlock::SetTextInLargerBlock(const TRecordShape& shape, uint32_t slot, std::string_view text) {
  // The live texts packed with room to spare. The old block stays until the text is
  // copied, since the text may lie inside it.
  const size_t replaced = record_slots::Get(shape, SlotsAt(shape), slot).length;
  const size_t needed = LiveTextBytes(shape, Head().slotCount) - replaced + text.size();
  const size_t room = std::max(needed, std::min(TextLimit(shape), std::max(2 * needed, kBlankTextRoom)));
  TRecordBlock grown = Repacked(shape, Head().slotCount, room, slot);
  grown.AppendText(shape, slot, text);
  *this = std::move(grown);
}

std::optional<uint32_t> TRecordBlock::PackedEnd(const TRecordShape& shape, uint32_t slotCount) const noexcept {
  return shape.wideSlots ? SlotLoops<uint32_t>::PackedEnd(SlotsAt(shape), slotCount)
                         : SlotLoops<uint16_t>::PackedEnd(SlotsAt(shape), slotCount);
}

size_t TRecordBlock::LiveTextBytes(const TRecordShape& shape, uint32_t slotCount) const noexcept {
  return shape.wideSlots ? SlotLoops<uint32_t>::LiveBytes(SlotsAt(shape), slotCount)
                         : SlotLoops<uint16_t>::LiveBytes(SlotsAt(shape), slotCount);
}
