// Raw DEFLATE: what we squeeze comes back byte for byte; streams from zlib (the writer behind
// the browser's CompressionStream) of every block type read back; a damaged, short or
// bomb-like stream is refused with its reason, never read past its limit.
#include "game/raw_deflate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/seeded_random.h"

namespace {

// Reads the text two hex digits at a time; a lone last digit is dropped because the loop needs
// both characters, and a non-hex pair makes std::stoi throw.
std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// The text's characters as bytes, with no terminating zero.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Compresses, then inflates with the limit set to exactly the input's size, so a stream that comes
// back even one byte longer is refused. A failure is reported here and yields an empty vector,
// which the caller's comparison then sets against the input.
std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& bytes) {
  const raw_deflate::Inflated back =
      raw_deflate::Inflate(raw_deflate::Compress(bytes), bytes.size());
  EXPECT_TRUE(back.bytes) << back.error;
  return back.bytes.value_or(std::vector<uint8_t>{});
}

TEST(RawDeflateTest, WhatIsSqueezedComesBackByteForByte) {
  ai::SeededRandom random(77);
  // Edge sizes first: nothing at all, a single zero byte, a short text and a short run of one
  // letter.
  std::vector<std::vector<uint8_t>> inputs = {{}, {0}, Bytes("VRPL"), Bytes("aaaaaaaaaaaaaaaa")};
  // Runs longer than one match (258), repeats 32 KiB back and further, and noise that does not
  // squeeze (stored, in more than one block).
  inputs.push_back(std::vector<uint8_t>(5000, 'x'));
  // The first 32768 bytes draw from only seven values; every later byte copies the one exactly
  // 32768 back, so its matches sit at DEFLATE's largest distance.
  std::vector<uint8_t> far(70000);
  for (size_t i = 0; i < far.size(); ++i) far[i] = static_cast<uint8_t>(i < 32768 ? random.Below(7) : far[i - 32768]);
  inputs.push_back(far);
  // 140000 random bytes exceed two stored blocks of at most 65535 bytes each, so at least three
  // blocks are needed.
  std::vector<uint8_t> noise(140000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random.Below(256));
  inputs.push_back(noise);
  for (const auto& input : inputs) {
    // Each input has its own size, so the size names the failing case.
    SCOPED_TRACE(input.size());
    EXPECT_EQ(RoundTrip(input), input);
  }
  // Squeezing pays where bytes repeat, and noise costs only the stored blocks' headers.
  EXPECT_LT(raw_deflate::Compress(inputs[4]).size(), 100u);
  // A stored block's header costs at most five bytes (three header bits padded to a byte, then LEN
  // and NLEN), and the noise needs three blocks: 140000 / 65535 rounds up to 3.
  EXPECT_LE(raw_deflate::Compress(noise).size(), noise.size() + 5 * 3);
}

TEST(RawDeflateTest, StreamsFromZlibOfEveryBlockTypeAreRead) {
  // Made by zlib with no wrapper (window bits -15) at levels 0 and 9.
  const std::string words =
      "crash arena turn ring rider rider score step rider crash step rider step arena rider "
      "rider turn turn rider arena rider step turn rider score step rider arena ring ring step "
      "rider step step turn rider arena rider step score arena crash turn arena step rider step "
      "crash step score ring arena rider step step ring arena crash rider step ring rider step "
      "rider step arena turn ring step turn score crash turn step turn crash crash arena score "
      "arena ring score arena rider step crash step turn crash ring turn crash step rider rider "
      "step turn arena score crash arena turn turn rider ring rider score step step score score "
      "crash crash ring crash step turn step score turn";
  // 20 copies of an eight-byte word (160 bytes) followed by the bytes 0 to 39.
  std::string repeated;
  for (int i = 0; i < 20; ++i) repeated += "Vandrel ";
  for (int i = 0; i < 40; ++i) repeated += static_cast<char>(i);
  const struct {
    const char* what;
    std::string_view stream;
    std::string text;
  } kCases[] = {
      {"stored", "010500faff5652504c01", std::string("VRPL\x01", 5)},
      {"empty, fixed", "0300", ""},
      {"fixed", "0b4bcc4b294acd51081ba434032313330b2b1b3b072717370f2f1fbf80a090b088a898b884a494"
                "b48cac9cbc82a292b28aaa9a3a00",
       repeated},
      {"dynamic",
       "6d925112c3200844afe2d51cebb4fdb11d4cef9f84b5f515f3e384855d1648b1dc1f295b6d396d1f6bc99eed"
       "7e3cb76ae3ede56535f5adbe07509c02c03f2541a2cb0dcd33668553905b9a7c8bddccf1c47651601197a260"
       "39f66a01510d2389e73d574dd17e29d15080e55def67ae780ea08ef03853020b6ec4b1a4f3075c4d04256720"
       "86c97817b62bf127c1e239f23c22564909b88806c138e31d",
       words},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A limit of 1 MiB is far above every expected text, so only the stream's own validity
    // decides.
    const raw_deflate::Inflated read = raw_deflate::Inflate(FromHex(c.stream), 1 << 20);
    ASSERT_TRUE(read.bytes) << read.error;
    // Compared as strings, so a failure prints readable text.
    EXPECT_EQ(std::string(read.bytes->begin(), read.bytes->end()), c.text);
  }
}

TEST(RawDeflateTest, ABadStreamIsRefusedWithItsReason) {
  const std::vector<uint8_t> good = raw_deflate::Compress(Bytes("rider arena rider arena rider"));
  // The good stream with one zero byte after its last block.
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  // 5000 bytes of 'x' squeezed: the limit falls inside its one long run of matches.
  const std::vector<uint8_t> bomb = raw_deflate::Compress(std::vector<uint8_t>(5000, 'x'));
  const struct {
    const char* what;
    std::vector<uint8_t> stream;
    size_t limit;
    const char* reason;
  } kCases[] = {
      {"nothing", {}, 100, "cut short"},
      {"a block cut short", std::vector<uint8_t>(good.begin(), good.end() - 2), 100, "cut short"},
      {"reserved block type", {0x07}, 100, "reserved type 3"},
      {"stored length damaged", FromHex("010500fbff5652504c01"), 100, "length is damaged"},
      {"stored block cut short", FromHex("010500faff5652"), 100, "cut short"},
      {"a byte after the end", trailing, 100, "after the last block"},
      {"bits after the end", FromHex("0304"), 100, "bits set after"},
      {"a distance before the start", FromHex("030200"), 100, "before the start"},
      {"a fixed distance code 30", FromHex("73043e00"), 100, "does not hold"},
      {"past its limit", bomb, 4999, "past the size"},
      {"stored past its limit", FromHex("010500faff5652504c01"), 4, "past the size"},
      {"a dynamic block with 287 length codes", FromHex("f50000"), 100, "too many codes"},
  };
  // Every case must be refused, with the expected phrase somewhere in the error.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const raw_deflate::Inflated read = raw_deflate::Inflate(c.stream, c.limit);
    EXPECT_FALSE(read.bytes);
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
  }
  // With the limit equal to the output's size the stream is read, while 4999 was refused above, so
  // the limit is inclusive.
  EXPECT_TRUE(raw_deflate::Inflate(bomb, 5000).bytes) << "exactly the limit is read";
}

}  // namespace
