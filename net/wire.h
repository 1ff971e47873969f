#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The bytes of the protocol's frames and of replay files: little-endian fixed-width numbers and varints (seven bits a byte, lowest
// first). The reader is strict: a frame cut short, a number spelt longer than it needs or past
// its width, each ends the read with the reason and where it happened.
namespace net::wire {

class Writer {
 public:
  void Byte(uint8_t b) { out_.push_back(b); }
  void Fixed(uint64_t value, int bytes);
  void Varint(uint64_t value);
  void Bytes(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  // What is written so far.
  std::span<const uint8_t> Written() const { return out_; }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

class Reader {
 public:
  // Reads on from byte `at` (what comes before was read already). whole: what the bytes are, as
  // a refusal names it ("the frame ends early").
  Reader(std::span<const uint8_t> bytes, size_t at, const char* whole = "frame")
      : bytes_(bytes), at_(at), whole_(whole) {}

  size_t Left() const { return bytes_.size() - at_; }
  // what: the field being read, named in the reason on refusal.
  bool Byte(uint8_t& b, const char* what);
  bool Fixed(uint64_t& value, int bytes, const char* what);
  // At most five bytes, a value of at most 2^32 - 1, no byte wasted: every value one spelling.
  bool Varint(uint32_t& value, const char* what);
  bool Bytes(std::span<uint8_t> out, const char* what);
  // A field's value outside [low, high] is refused.
  bool InRange(uint64_t value, uint64_t low, uint64_t high, const char* what);
  bool Fail(const std::string& reason);
  const std::string& error() const { return error_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  const char* whole_;
  std::string error_;
};

}  // namespace net::wire
