/*
 * Encodes and decodes the wire's numbers: Writer appends little-endian fixed-width values and
 * varints to a growing buffer, and Reader takes them back from a span, advancing at_ and returning
 * false as soon as anything is wrong. Reader's reads go through Byte, check Left or range first,
 * so every failure passes through Fail and leaves its reason in error_.
 */
#include "net/wire.h"

namespace net::wire {

void Writer::Fixed(uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) Byte(static_cast<uint8_t>(value >> (8 * i)));
}

void Writer::Varint(uint64_t value) {
  // Seven bits a byte, the high bit marking that more follow: 300 is written 0xAC 0x02.
  while (value >= 0x80) {
    Byte(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  Byte(static_cast<uint8_t>(value));
}

bool Reader::Byte(uint8_t& b, const char* what) {
  if (at_ >= bytes_.size()) return Fail(std::string("the ") + whole_ + " ends early, in " + what);
  b = bytes_[at_++];
  return true;
}

bool Reader::Fixed(uint64_t& value, int bytes, const char* what) {
  value = 0;
  for (int i = 0; i < bytes; ++i) {
    uint8_t b = 0;
    if (!Byte(b, what)) return false;
    value |= static_cast<uint64_t>(b) << (8 * i);
  }
  return true;
}

bool Reader::Varint(uint32_t& value, const char* what) {
  uint64_t v = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    uint8_t b = 0;
    if (!Byte(b, what)) return false;
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) {
      // A last byte of zero after the first adds nothing, so 0x80 0x00 for 0 is refused; this
      // keeps one spelling per value.
      if (shift > 0 && b == 0) return Fail(std::string("a number spelt too long, in ") + what);
      if (v > 0xFFFFFFFFu) return Fail(std::string("a number too large, in ") + what);
      value = static_cast<uint32_t>(v);
      return true;
    }
  }
  return Fail(std::string("a number too long, in ") + what);
}

bool Reader::Bytes(std::span<uint8_t> out, const char* what) {
  if (Left() < out.size()) return Fail(std::string("the ") + whole_ + " ends early, in " + what);
  for (uint8_t& b : out) b = bytes_[at_++];
  return true;
}

bool Reader::InRange(uint64_t value, uint64_t low, uint64_t high, const char* what) {
  if (value >= low && value <= high) return true;
  return Fail(std::string(what) + " is " + std::to_string(value) + ", outside " +
              std::to_string(low) + " to " + std::to_string(high));
}

bool Reader::Fail(const std::string& reason) {
  // Only the first reason is kept, with the position it was found at; later failures still return
  // false.
  if (error_.empty())
    error_ = reason + " (byte " + std::to_string(at_) + " of " + std::to_string(bytes_.size()) + ")";
  return false;
}

}  // namespace net::wire
