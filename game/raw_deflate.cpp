/*
 * Writes and reads raw DEFLATE streams. Compress runs two encoders over the same input and keeps
 * the shorter result: Fixed, a hash-chained LZ77 search written with the fixed Huffman codes
 * through BitWriter, and Stored, which copies the bytes into uncompressed blocks. Inflate walks a
 * stream block by block with one BitReader shared by StoredBlock, FixedBlock and DynamicBlock. The
 * Huffman blocks build canonical codes with Build and hand them to Codes, which reads symbols with
 * Decode. The reader keeps its first error: each step checks for it and stops, and Inflate turns
 * it into the refusal, so a stream with any error returns no bytes.
 */
#include "game/raw_deflate.h"

#include <algorithm>
#include <array>

namespace raw_deflate {
namespace {

// RFC 1951's tables: the lengths (codes 257 to 285) and distances (codes 0 to 29), each a base
// and the extra bits read after its code.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,
                                                  15, 17, 19, 23, 27, 31, 35, 43,  51,  59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
// Each length code k covers kLengthBase[k] up to kLengthBase[k] + 2^kLengthExtra[k] - 1, so the
// two tables must stay in step: code 8 has base 11 and one extra bit, covering 11 and 12.
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
// The distances work the same way: code 13 has base 97 and five extra bits, covering 97 to 128,
// just below code 14's base of 129.
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,
                                                    4, 4, 5, 5, 6, 6, 7,  7,  8,  8,
                                                    9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives its code-length code's lengths.
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};
// Code lengths run from 1 to 15 bits; this sizes the count arrays and bounds how far Decode reads.
constexpr int kMaxCodeBits = 15;
// Matches reach at most this far back, and the encoder's previous table is indexed modulo this
// size.
constexpr size_t kWindow = 32768;
constexpr int kMinMatch = 3;
// 258 is the last length code's base, which has no extra bits.
constexpr int kMaxMatch = 258;
// A stored block's length field is 16 bits, so longer input is split across several blocks.
constexpr size_t kStoredMax = 65535;

// ---- writing ----

class BitWriter {
 public:
  // value's low count bits, lowest first.
  void Put(uint32_t value, int count) {
    // value must fit in count bits, since any higher bit would be ORed into the bits that follow.
    // Fewer than 8 bits stay pending between calls, so a 32-bit value shifted in never overflows
    // the 64-bit buffer.
    buffer_ |= static_cast<uint64_t>(value) << filled_;
    filled_ += count;
    // Each full byte goes out at once, lowest bits first, which is how DEFLATE packs them.
    while (filled_ >= 8) {
      out_.push_back(static_cast<uint8_t>(buffer_));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  // A Huffman code goes out from its top bit.
  void PutCode(uint32_t code, int length) {
    // The code is reversed because Put sends the lowest bits first: code 110 of length 3 goes out
    // as 011, so the reader sees 1, 1, 0.
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    Put(reversed, length);
  }
  void ToByte() {
    // Pads with zero bits up to the byte boundary; the reader's RestClear and its stored-block
    // alignment expect these bits to be 0.
    if (filled_ > 0) Put(0, 8 - filled_);
  }
  std::vector<uint8_t>& bytes() { return out_; }

 private:
  std::vector<uint8_t> out_;
  uint64_t buffer_ = 0;
  int filled_ = 0;
};

// The fixed literal/length code of a symbol (0 to 287).
void PutFixedSymbol(BitWriter& w, int symbol) {
  // Ranges of RFC 1951's fixed code: 0–143 are 8-bit codes from 0x30, 144–255 are 9-bit codes from
  // 0x190, 256–279 are 7-bit codes from 0, and 280–287 are 8-bit codes from 0xC0. For example,
  // symbol 65 becomes 0x71 in 8 bits.
  if (symbol < 144) w.PutCode(0x30 + symbol, 8);
  else if (symbol < 256) w.PutCode(0x190 + (symbol - 144), 9);
  else if (symbol < 280) w.PutCode(symbol - 256, 7);
  else w.PutCode(0xC0 + (symbol - 280), 8);
}

// The last table index whose base is at most value.
template <size_t N>
int CodeOf(const std::array<uint16_t, N>& base, size_t value) {
  // Scans linearly from the front of a table sorted in ascending order. For length 12 it stops at
  // k = 8 (base 11, since 13 > 12), which leaves an extra value of 1.
  int k = 0;
  while (k + 1 < static_cast<int>(N) && base[k + 1] <= value) ++k;
  return k;
}

// Greedy LZ77: at each position the longest match found on the hash chain is taken whole;
// otherwise one literal is written. The whole input goes into one final block, so the output is
// always a complete stream.
std::vector<uint8_t> Fixed(std::span<const uint8_t> in) {
  BitWriter w;
  w.Put(1, 1);  // the last block
  w.Put(1, 2);  // fixed codes
  constexpr uint32_t kHashSize = 1u << 15;
  // At most 128 candidates are tried per position, which bounds the search on repetitive input but
  // can miss the longest match.
  constexpr int kChainLimit = 128;
  // head maps a three-byte hash to the newest position that has it. previous links each position
  // to the next older one with the same hash, so a chain runs from newest to oldest.
  std::vector<int32_t> head(kHashSize, -1);
  std::vector<int32_t> previous(kWindow, -1);
  // The hash reads three bytes from i, which is why both insert and the search require i + 3 <=
  // size.
  const auto hash = [&](size_t i) {
    return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & (kHashSize - 1);
  };
  const auto insert = [&](size_t i) {
    if (i + kMinMatch > in.size()) return;
    const uint32_t h = hash(i);
    // This overwrites the slot of the position 32768 earlier, which is already out of reach.
    previous[i % kWindow] = head[h];
    head[h] = static_cast<int32_t>(i);
  };
  size_t i = 0;
  while (i < in.size()) {
    size_t best_length = 0;
    size_t best_distance = 0;
    if (i + kMinMatch <= in.size()) {
      // A match may run to the end of the input, but never past 258 bytes.
      const size_t longest = std::min<size_t>(kMaxMatch, in.size() - i);
      int32_t candidate = head[hash(i)];
      for (int chain = 0; candidate >= 0 && chain < kChainLimit; ++chain) {
        const size_t distance = i - static_cast<size_t>(candidate);
        // Distances up to 32768 are allowed. The first candidate farther back ends the walk,
        // because everything after it on the chain is older still.
        if (distance > kWindow) break;
        size_t length = 0;
        while (length < longest && in[candidate + length] == in[i + length]) ++length;
        if (length > best_length) {
          best_length = length;
          best_distance = distance;
          // A match that reaches longest cannot be beaten, so the chain walk stops.
          if (length == longest) break;
        }
        candidate = previous[candidate % kWindow];
      }
    }
    // No length code exists below 3, so a shorter match is written as literals.
    if (best_length >= kMinMatch) {
      // For example, length 12 gives code 8, written as symbol 265 followed by one extra bit
      // holding 1.
      const int length_code = CodeOf(kLengthBase, best_length);
      PutFixedSymbol(w, 257 + length_code);
      w.Put(static_cast<uint32_t>(best_length - kLengthBase[length_code]),
            kLengthExtra[length_code]);
      const int distance_code = CodeOf(kDistanceBase, best_distance);
      // A fixed distance code is five bits equal to the code number, sent top bit first.
      w.PutCode(distance_code, 5);
      w.Put(static_cast<uint32_t>(best_distance - kDistanceBase[distance_code]),
            kDistanceExtra[distance_code]);
      // Every position the match covers joins the chains, so later input can match into it.
      for (size_t k = 0; k < best_length; ++k) insert(i + k);
      i += best_length;
    } else {
      PutFixedSymbol(w, in[i]);
      insert(i);
      ++i;
    }
  }
  // Symbol 256 ends the block.
  PutFixedSymbol(w, 256);
  w.ToByte();
  return std::move(w.bytes());
}

// The do-while writes one block even for empty input, so an empty span still yields a valid stream
// holding one empty final block. 70000 bytes become a block of 65535 followed by a final block of
// 4465.
std::vector<uint8_t> Stored(std::span<const uint8_t> in) {
  BitWriter w;
  size_t at = 0;
  do {
    const size_t length = std::min(kStoredMax, in.size() - at);
    // The final-block bit is set only on the block that reaches the end of the input.
    w.Put(at + length == in.size() ? 1 : 0, 1);
    // Type 00 means stored; the header is followed by padding to a byte boundary before LEN.
    w.Put(0, 2);
    w.ToByte();
    w.Put(static_cast<uint32_t>(length), 16);
    // NLEN is the one's complement of LEN, and the reader checks it.
    w.Put(static_cast<uint32_t>(~length & 0xFFFF), 16);
    w.bytes().insert(w.bytes().end(), in.begin() + at, in.begin() + at + length);
    at += length;
  } while (at < in.size());
  return std::move(w.bytes());
}

// ---- reading ----

class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> in) : in_(in) {}

  // The next count bits (at most 16), lowest first; 0 once the stream has run out.
  uint32_t Get(int count) {
    // Bytes are loaded only as needed, so after each call fewer than 8 bits stay buffered. At most
    // count + 7 bits are held at once, which fits in 32 bits for count up to 16.
    uint32_t value = buffer_;
    while (filled_ < count) {
      if (at_ >= in_.size()) {
        Fail("the stream is cut short");
        // On running out, the buffer is left as it was; callers check error() and stop.
        return 0;
      }
      value |= static_cast<uint32_t>(in_[at_++]) << filled_;
      filled_ += 8;
    }
    buffer_ = value >> count;
    filled_ -= count;
    return value & ((1u << count) - 1);
  }
  // Drops the bits left of the byte begun.
  void ToByte() {
    // Fewer than 8 bits are ever buffered, so dropping them lands exactly at the next unread byte,
    // where Byte reads next.
    buffer_ = 0;
    filled_ = 0;
  }
  // The next whole byte; at a byte boundary only.
  bool Byte(uint8_t& byte) {
    if (at_ >= in_.size()) {
      Fail("the stream is cut short");
      return false;
    }
    byte = in_[at_++];
    return true;
  }
  size_t BytesLeft() const { return in_.size() - at_; }
  // Whether the bits left of the last byte read are all 0, as every writer leaves them.
  bool RestClear() const { return buffer_ == 0; }

  void Fail(const char* why) {
    // Only the first reason is kept, so a later result of the same damage does not replace it.
    if (error_ == nullptr) error_ = why;
  }
  const char* error() const { return error_; }

 private:
  std::span<const uint8_t> in_;
  size_t at_ = 0;
  uint32_t buffer_ = 0;
  int filled_ = 0;
  const char* error_ = nullptr;
};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
  // count[n] is how many symbols have an n-bit code. Build clears count[0], so symbols of length 0
  // never match.
  std::array<uint16_t, kMaxCodeBits + 1> count{};
  // The symbols sorted by code length and then by symbol value, which is the order canonical codes
  // are assigned in. 288 entries hold the largest alphabet, the fixed literal/length code.
  std::array<uint16_t, 288> symbol{};
  // Codes left unused: 0 for a complete code, more for an incomplete one, negative for one that
  // asks for more codes than the lengths allow.
  int left = 0;
  int used = 0;      // symbols with a code
  int longest = 0;   // the longest code's length
};

// Builds the canonical code from one length per symbol. For lengths {2, 1, 3, 3} of symbols 0 to
// 3, the symbol order is 1, 0, 2, 3 and the codes are 0, 10, 110, 111.
Huffman Build(std::span<const uint8_t> lengths) {
  Huffman h;
  for (uint8_t length : lengths) ++h.count[length];
  h.used = static_cast<int>(lengths.size()) - h.count[0];
  h.count[0] = 0;
  int left = 1;
  for (int length = 1; length <= kMaxCodeBits; ++length) {
    // left counts the codes still free at this length: each free code splits in two, and this
    // length's symbols take some of them. For {2, 1, 3, 3} it goes 1, 1, then 0, so the code is
    // complete.
    left = left * 2 - h.count[length];
    // An oversubscribed code returns at once with symbol unfilled. Every caller that can meet one
    // refuses a negative left before decoding.
    if (left < 0) {
      h.left = left;
      return h;
    }
  }
  // A code with no symbols counts as complete. Its longest stays 0, so any Decode from it fails at
  // once; this lets a dynamic block that uses no distances pass.
  h.left = h.used == 0 ? 0 : left;
  for (int length = 1; length <= kMaxCodeBits; ++length)
    if (h.count[length] != 0) h.longest = length;
  // offset[n] is the index where the n-bit symbols start, which equals the count of all shorter
  // codes.
  std::array<uint16_t, kMaxCodeBits + 2> offset{};
  for (int length = 1; length <= kMaxCodeBits; ++length)
    offset[length + 1] = offset[length] + h.count[length];
  for (size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s] != 0) h.symbol[offset[lengths[s]]++] = static_cast<uint16_t>(s);
  return h;
}

// The next symbol of code h, or -1 (the reader's error says why, or no code matched).
int Decode(BitReader& r, const Huffman& h) {
  int code = 0;
  int first = 0;
  int index = 0;
  // Reads one bit at a time, top of the code first. first is the smallest code of the current
  // length, and index is where that length's symbols begin. Reading 1 then 0 with the code above:
  // at length 1, code 1 is not below first + count = 1. At length 2, first is 2 and code 2 lies in
  // [2, 3), which gives symbol[1 + 0], that is 0.
  for (int length = 1; length <= h.longest; ++length) {
    code |= static_cast<int>(r.Get(1));
    if (r.error() != nullptr) return -1;
    const int count = h.count[length];
    if (code - count < first) return h.symbol[index + (code - first)];
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  // Running past the longest length means the bits were an unused pattern of an incomplete code.
  r.Fail("a code that its table does not hold");
  return -1;
}

constexpr const char* kTooLarge = "it inflates past the size any replay has";

// A block's codes up to its end code, onto out.
void Codes(BitReader& r, std::vector<uint8_t>& out, size_t max_bytes, const Huffman& lengths,
           const Huffman& distances) {
  // Returns on the end code or on any failure; the caller tells the two apart by r.error().
  for (;;) {
    int symbol = Decode(r, lengths);
    if (symbol < 0) return;
    if (symbol < 256) {
      // The cap is checked before every byte, so out never grows past max_bytes.
      if (out.size() >= max_bytes) return r.Fail(kTooLarge);
      out.push_back(static_cast<uint8_t>(symbol));
      continue;
    }
    if (symbol == 256) return;
    symbol -= 257;
    // Symbols 286 and 287 exist in the fixed code but are not valid lengths.
    if (symbol >= static_cast<int>(kLengthBase.size())) return r.Fail("a length code past 285");
    const size_t length = kLengthBase[symbol] + r.Get(kLengthExtra[symbol]);
    const int distance_code = Decode(r, distances);
    if (distance_code < 0) return;
    if (distance_code >= static_cast<int>(kDistanceBase.size()))
      return r.Fail("a distance code past 29");
    const size_t distance = kDistanceBase[distance_code] + r.Get(kDistanceExtra[distance_code]);
    // Catches a stream cut short in either extra-bit read: Get returned 0 there and left the error
    // set.
    if (r.error() != nullptr) return;
    if (distance > out.size()) return r.Fail("a distance reaching back before the start");
    // out.size() never exceeds max_bytes here, so the subtraction cannot wrap.
    if (length > max_bytes - out.size()) return r.Fail(kTooLarge);
    // The copy goes byte by byte so an overlapping copy reads its own output: distance 1 with
    // length 5 writes the last byte five more times.
    for (size_t k = 0; k < length; ++k) out.push_back(out[out.size() - distance]);
  }
}

void StoredBlock(BitReader& r, std::vector<uint8_t>& out, size_t max_bytes) {
  // LEN starts at the next byte boundary; the rest of the current byte is padding.
  r.ToByte();
  std::array<uint8_t, 4> header{};
  for (uint8_t& b : header)
    if (!r.Byte(b)) return;
  // LEN and NLEN are little-endian.
  const unsigned length = header[0] | header[1] << 8;
  const unsigned check = header[2] | header[3] << 8;
  if (length != (~check & 0xFFFFu)) return r.Fail("a stored block whose length is damaged");
  // Checked up front, so the Byte calls in the copy loop cannot fail.
  if (length > r.BytesLeft()) return r.Fail("the stream is cut short");
  if (length > max_bytes - out.size()) return r.Fail(kTooLarge);
  for (unsigned k = 0; k < length; ++k) {
    uint8_t b = 0;
    r.Byte(b);
    out.push_back(b);
  }
}

// The fixed tables are rebuilt for each fixed block. Only 30 distance lengths are given, so the
// 5-bit patterns 30 and 31 match nothing and Decode refuses them.
void FixedBlock(BitReader& r, std::vector<uint8_t>& out, size_t max_bytes) {
  std::array<uint8_t, 288> lengths{};
  std::fill(lengths.begin(), lengths.begin() + 144, 8);
  std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
  std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
  std::fill(lengths.begin() + 280, lengths.end(), 8);
  std::array<uint8_t, 30> distance_lengths{};
  distance_lengths.fill(5);
  Codes(r, out, max_bytes, Build(lengths), Build(distance_lengths));
}

void DynamicBlock(BitReader& r, std::vector<uint8_t>& out, size_t max_bytes) {
  // HLIT, HDIST and HCLEN. Five bits allow counts up to 288 and 32, above DEFLATE's 286 and 30,
  // hence the check below.
  const int length_count = static_cast<int>(r.Get(5)) + 257;
  const int distance_count = static_cast<int>(r.Get(5)) + 1;
  const int code_count = static_cast<int>(r.Get(4)) + 4;
  if (r.error() != nullptr) return;
  if (length_count > 286 || distance_count > 30)
    return r.Fail("a dynamic block with too many codes");
  std::array<uint8_t, 19> code_lengths{};
  // Lengths the block does not give stay 0; each given length is 3 bits, 0 to 7.
  for (int k = 0; k < code_count; ++k) code_lengths[kCodeLengthOrder[k]] = r.Get(3);
  if (r.error() != nullptr) return;
  const Huffman code_code = Build(code_lengths);
  // The code-length code must be complete. An empty one passes here but fails at its first Decode.
  if (code_code.left != 0) return r.Fail("a dynamic block's code-length code is not complete");

  std::array<uint8_t, 286 + 30> lengths{};
  int at = 0;
  // The literal/length and distance lengths are read as one run, so a repeat may cross from the
  // first set into the second.
  while (at < length_count + distance_count) {
    const int symbol = Decode(r, code_code);
    if (symbol < 0) return;
    if (symbol < 16) {
      lengths[at++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t repeated = 0;
    int times = 0;
    if (symbol == 16) {
      if (at == 0) return r.Fail("a dynamic block repeats a length before the first");
      // 16 repeats the previous length 3 to 6 times; 17 and 18 repeat zero 3 to 10 and 11 to 138
      // times.
      repeated = lengths[at - 1];
      times = 3 + static_cast<int>(r.Get(2));
    } else if (symbol == 17) {
      times = 3 + static_cast<int>(r.Get(3));
    } else {
      times = 11 + static_cast<int>(r.Get(7));
    }
    if (r.error() != nullptr) return;
    if (at + times > length_count + distance_count)
      return r.Fail("a dynamic block gives more lengths than codes");
    while (times-- > 0) lengths[at++] = repeated;
  }
  // Without a code for symbol 256 the block could never end.
  if (lengths[256] == 0) return r.Fail("a dynamic block without an end code");
  // Each code is built only from its own declared lengths: the first length_count entries, then
  // the next distance_count.
  const Huffman length_code = Build(std::span<const uint8_t>(lengths.data(), length_count));
  // An incomplete code is read only where it has a single symbol, as zlib reads it.
  if (length_code.left < 0 || (length_code.left > 0 && length_code.used != 1))
    return r.Fail("a dynamic block's length code is malformed");
  const Huffman distance_code =
      Build(std::span<const uint8_t>(lengths.data() + length_count, distance_count));
  if (distance_code.left < 0 || (distance_code.left > 0 && distance_code.used != 1))
    return r.Fail("a dynamic block's distance code is malformed");
  Codes(r, out, max_bytes, length_code, distance_code);
}

}  // namespace

// Ties go to the fixed stream. Empty input gives 2 bytes from Fixed against 5 from Stored.
std::vector<uint8_t> Compress(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> fixed = Fixed(bytes);
  std::vector<uint8_t> stored = Stored(bytes);
  return fixed.size() <= stored.size() ? fixed : stored;
}

// Blocks are read until one has its final bit set or an error is raised; each block reader leaves
// its first error in r.
Inflated Inflate(std::span<const uint8_t> stream, size_t max_bytes) {
  BitReader r(stream);
  std::vector<uint8_t> out;
  bool last = false;
  while (!last && r.error() == nullptr) {
    // The final-block bit comes first, then the 2-bit type, both lowest bit first.
    last = r.Get(1) == 1;
    const uint32_t type = r.Get(2);
    if (r.error() != nullptr) break;
    if (type == 0) StoredBlock(r, out, max_bytes);
    else if (type == 1) FixedBlock(r, out, max_bytes);
    else if (type == 2) DynamicBlock(r, out, max_bytes);
    else r.Fail("a block of the reserved type 3");
  }
  // Whole bytes after the last block are refused, and the bits left in its last byte must be zero
  // padding.
  if (r.error() == nullptr && r.BytesLeft() > 0) r.Fail("bytes after the last block");
  if (r.error() == nullptr && !r.RestClear()) r.Fail("bits set after the last block");
  if (r.error() != nullptr) return {std::nullopt, r.error()};
  return {std::move(out), ""};
}

}  // namespace raw_deflate
