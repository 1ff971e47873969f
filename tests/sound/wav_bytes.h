#pragma once
// Hand-made sound files for the sound tests: good WAV files of a chosen length and the broken
// ones that the audio devices must refuse.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace sound_test {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
inline void PutU32(Bytes& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
inline void PutId(Bytes& out, const std::string& id) {
  out.insert(out.end(), id.begin(), id.end());
}
inline void PutU32BigEndian(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
}

// One chunk: id, the size it declares (its body's size unless told), the body, the pad byte.
inline Bytes Chunk(const std::string& id, const Bytes& body, int64_t declared_size = -1) {
  Bytes out;
  PutId(out, id);
  PutU32(out, declared_size < 0 ? static_cast<uint32_t>(body.size())
                                : static_cast<uint32_t>(declared_size));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 == 1) out.push_back(0);
  return out;
}

struct Format {
  uint16_t tag = 1;  // PCM
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  int block_align = -1;  // channels * bits / 8 unless told
};

inline Bytes FmtChunk(const Format& f) {
  Bytes body;
  const uint16_t align =
      f.block_align < 0 ? static_cast<uint16_t>(f.channels * f.bits / 8) : f.block_align;
  PutU16(body, f.tag);
  PutU16(body, f.channels);
  PutU32(body, f.rate);
  PutU32(body, f.rate * align);
  PutU16(body, align);
  PutU16(body, f.bits);
  return Chunk("fmt ", body);
}

// Silence: the devices never look at the sample values.
inline Bytes DataChunk(uint32_t bytes, int64_t declared_size = -1) {
  return Chunk("data", Bytes(bytes, 0), declared_size);
}

// "RIFF", the size of everything after it (unless told), "WAVE", the chunks.
inline Bytes RiffWave(std::initializer_list<Bytes> chunks, int64_t declared_size = -1) {
  Bytes body;
  PutId(body, "WAVE");
  for (const Bytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
  Bytes out;
  PutId(out, "RIFF");
  PutU32(out, declared_size < 0 ? static_cast<uint32_t>(body.size())
                                : static_cast<uint32_t>(declared_size));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A 16-bit mono 44.1 kHz WAV file lasting length_ms.
inline Bytes WavOfMs(uint32_t length_ms) {
  return RiffWave({FmtChunk({}), DataChunk(length_ms * 441 / 10 * 2)});
}

// A playable AIFF file (big-endian "FORM" container): SDL_mixer would decode it, the game must
// not, since only RIFF WAVE files are sound files here.
inline Bytes Aiff() {
  Bytes comm;
  PutU16(comm, 0x0100);         // channels 1, big-endian
  PutU32BigEndian(comm, 4410);  // frames
  PutU16(comm, 0x1000);         // 16 bits, big-endian
  // 44100 as an 80-bit IEEE extended float.
  for (uint8_t b : {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}) comm.push_back(b);
  Bytes ssnd(8 + 4410 * 2, 0);
  Bytes body;
  PutId(body, "AIFF");
  PutId(body, "COMM");
  PutU32BigEndian(body, static_cast<uint32_t>(comm.size()));
  body.insert(body.end(), comm.begin(), comm.end());
  PutId(body, "SSND");
  PutU32BigEndian(body, static_cast<uint32_t>(ssnd.size()));
  body.insert(body.end(), ssnd.begin(), ssnd.end());
  Bytes out;
  PutId(out, "FORM");
  PutU32BigEndian(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

using vandrel_test::ReadBytes;
using vandrel_test::WriteBytes;

// The broken files every device must refuse, by name, written into folder.
struct BadFile {
  const char* name;
  void (*make)(const std::filesystem::path& path);
};

// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

inline const std::vector<BadFile>& BadFiles() {
  static const std::vector<BadFile> files = {
      {"missing", [](const std::filesystem::path&) {}},
      {"empty", [](const std::filesystem::path& p) { WriteBytes(p, {}); }},
      {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"truncated in the header",
       [](const std::filesystem::path& p) {
         Bytes b = WavOfMs(100);
         b.resize(30);
         WriteBytes(p, b);
       }},
      {"truncated in the samples",
       [](const std::filesystem::path& p) {
         Bytes b = WavOfMs(100);
         b.resize(b.size() / 2);
         WriteBytes(p, b);
       }},
      {"text", [](const std::filesystem::path& p) { WriteBytes(p, Bytes(200, 'x')); }},
      {"Ogg",
       [](const std::filesystem::path& p) {
         Bytes b;
         PutId(b, "OggS");
         b.resize(4000, 0);
         WriteBytes(p, b);
       }},
      {"AIFF", [](const std::filesystem::path& p) { WriteBytes(p, Aiff()); }},
  };
  return files;
}

}  // namespace sound_test
