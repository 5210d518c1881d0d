#pragma once
// Pictures as templates hold them (Picture.PropData): the property byte stream, built
// here byte by byte, and its hexadecimal text.

#include <cstdint>
#include <string>

#include "PictureSamples.h"

namespace samples {

inline std::string Hex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

enum class Framing { Length, LengthWithSelf, None };

// The property byte stream of Picture.PropData, built here byte by byte: the record
// "Data" of raw bytes holding the class name and the framed graphic data.
// `claimed` bytes more than there are may be stated in the graphic's length.
inline Bytes PropData(const std::string& className, Framing framing, const Bytes& data, uint32_t claimed = 0) {
  Bytes payload;
  payload.push_back(static_cast<uint8_t>(className.size()));
  payload.insert(payload.end(), className.begin(), className.end());
  const auto length = static_cast<uint32_t>(data.size()) + claimed;
  if (framing == Framing::Length) samples::Put32(payload, length);
  if (framing == Framing::LengthWithSelf) samples::Put32(payload, length + 4);
  payload.insert(payload.end(), data.begin(), data.end());
  Bytes record = {4, 'D', 'a', 't', 'a', 10};
  samples::Put32(record, static_cast<uint32_t>(payload.size()));
  record.insert(record.end(), payload.begin(), payload.end());
  return record;
}

}  // namespace samples
