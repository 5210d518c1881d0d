#include "tables/RxMemDS_record.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr size_t kNarrowLimit = UINT16_MAX;  // the most a 16-bit offset or length says
constexpr size_t kWideLimit = UINT32_MAX;
// Text room of a blank record: a typical record's texts fit without moving the block.
constexpr size_t kBlankTextRoom = 256;

size_t SlotBytes(const TRecordShape& shape) { return shape.wideSlots ? 2 * sizeof(uint32_t) : 2 * sizeof(uint16_t); }

size_t TextLimit(const TRecordShape& shape) { return shape.wideSlots ? kWideLimit : kNarrowLimit; }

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
  TRecordBlock block = Allocate(shape, shape.textSlots, std::min(kBlankTextRoom, TextLimit(shape)));
  std::memset(block.Fixed(), 0, shape.fixedSize + shape.textSlots * SlotBytes(shape));
  return block;
}

TRecordBlock TRecordBlock::WritableCopy(const TRecordShape& shape) const {
  return Repacked(shape, shape.textSlots, LiveTextBytes(shape));
}

TRecordBlock TRecordBlock::CompactCopy(const TRecordShape& shape) const {
  uint32_t used = Head().slotCount;
  while (used > 0 && GetSlot(shape, used - 1).length == 0) --used;
  return Repacked(shape, used, LiveTextBytes(shape));
}

TRecordBlock TRecordBlock::Repacked(const TRecordShape& shape, uint32_t slotCount, size_t textCapacity,
                                    uint32_t dropped) const {
  TRecordBlock copy = Allocate(shape, slotCount, textCapacity);
  std::memcpy(copy.Fixed(), Fixed(), shape.fixedSize);
  const uint8_t* from = TextAt(shape);
  uint8_t* to = copy.TextAt(shape);
  uint32_t end = 0;
  for (uint32_t slot = 0; slot < slotCount; ++slot) {
    Slot text = slot < Head().slotCount && slot != dropped ? GetSlot(shape, slot) : Slot{};
    if (text.length != 0) {
      std::memcpy(to + end, from + text.offset, text.length);
      text.offset = end;
      end += text.length;
    }
    copy.PutSlot(shape, slot, text);
  }
  copy.Head().textEnd = end;
  return copy;
}

std::string_view TRecordBlock::Text(const TRecordShape& shape, uint32_t slot) const noexcept {
  if (slot >= Head().slotCount) return {};
  const Slot text = GetSlot(shape, slot);
  return {reinterpret_cast<const char*>(TextAt(shape)) + text.offset, text.length};
}

void TRecordBlock::SetText(const TRecordShape& shape, uint32_t slot, std::string_view text) {
  const Slot old = GetSlot(shape, slot);
  if (text.size() <= old.length) {
    // In place: what the old text leaves over is dead until the block is next repacked.
    if (!text.empty()) std::memmove(TextAt(shape) + old.offset, text.data(), text.size());
    PutSlot(shape, slot, Slot{text.empty() ? 0 : old.offset, static_cast<uint32_t>(text.size())});
    return;
  }
  const Header& head = Head();
  if (text.size() <= head.textCapacity - head.textEnd) {
    AppendText(shape, slot, text);
    return;
  }
  // Out of room: a new block with the live texts packed and room to spare. The old one
  // stays until the text is copied, since the text may lie inside it.
  const size_t needed = LiveTextBytes(shape) - old.length + text.size();
  const size_t room = std::max(needed, std::min(TextLimit(shape), std::max(2 * needed, kBlankTextRoom)));
  TRecordBlock grown = Repacked(shape, head.slotCount, room, slot);
  grown.AppendText(shape, slot, text);
  *this = std::move(grown);
}

void TRecordBlock::AppendText(const TRecordShape& shape, uint32_t slot, std::string_view text) noexcept {
  Header& head = Head();
  std::memcpy(TextAt(shape) + head.textEnd, text.data(), text.size());
  PutSlot(shape, slot, Slot{head.textEnd, static_cast<uint32_t>(text.size())});
  head.textEnd += static_cast<uint32_t>(text.size());
}

uint8_t* TRecordBlock::TextAt(const TRecordShape& shape) const noexcept {
  return SlotsAt(shape) + Head().slotCount * SlotBytes(shape);
}

TRecordBlock::Slot TRecordBlock::GetSlot(const TRecordShape& shape, uint32_t slot) const noexcept {
  const uint8_t* at = SlotsAt(shape) + slot * SlotBytes(shape);
  if (shape.wideSlots) {
    Slot value;
    std::memcpy(&value.offset, at, sizeof(uint32_t));
    std::memcpy(&value.length, at + sizeof(uint32_t), sizeof(uint32_t));
    return value;
  }
  uint16_t offset = 0;
  uint16_t length = 0;
  std::memcpy(&offset, at, sizeof offset);
  std::memcpy(&length, at + sizeof offset, sizeof length);
  return Slot{offset, length};
}

void TRecordBlock::PutSlot(const TRecordShape& shape, uint32_t slot, Slot value) noexcept {
  uint8_t* at = SlotsAt(shape) + slot * SlotBytes(shape);
  if (shape.wideSlots) {
    std::memcpy(at, &value.offset, sizeof(uint32_t));
    std::memcpy(at + sizeof(uint32_t), &value.length, sizeof(uint32_t));
    return;
  }
  const auto offset = static_cast<uint16_t>(value.offset);
  const auto length = static_cast<uint16_t>(value.length);
  std::memcpy(at, &offset, sizeof offset);
  std::memcpy(at + sizeof offset, &length, sizeof length);
}

size_t TRecordBlock::LiveTextBytes(const TRecordShape& shape) const noexcept {
  size_t live = 0;
  for (uint32_t slot = 0; slot < Head().slotCount; ++slot) live += GetSlot(shape, slot).length;
  return live;
}
