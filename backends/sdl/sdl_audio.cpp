#include "backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <cstdio>

#include "toolkit/wav_header.h"

namespace toolkit::sdl {
namespace {

constexpr int kSampleRate = 44100;  // the rate our sound files are made at: no resampling
// Samples per mix buffer: 1024 keeps a turn blip within ~23 ms of its key press without
// underruns on a busy machine; 4096 would be audibly late.
constexpr int kBufferSamples = 1024;

void ReportNoDevice(const char* step) {
  std::fprintf(stderr, "vandrel: no audio device (%s: %s); the game runs without sound\n", step,
               SDL_GetError());
}

// One loaded WAV file as a mixer chunk.
class SdlSound : public SoundData {
 public:
  explicit SdlSound(Mix_Chunk* chunk) : chunk_(chunk) {}
  ~SdlSound() override {
    // Freeing a chunk that a channel still mixes would leave the mixer reading freed memory, so
    // every channel that holds it is halted first (only while the mixer is still open).
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
      const int channels = Mix_AllocateChannels(-1);
      for (int channel = 0; channel < channels; ++channel) {
        if (Mix_GetChunk(channel) == chunk_) Mix_HaltChannel(channel);
      }
    }
    Mix_FreeChunk(chunk_);
  }
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  Mix_Chunk* chunk() const { return chunk_; }

 private:
  Mix_Chunk* chunk_;
};

}  // namespace

SdlAudioDevice::SdlAudioDevice(bool open_now) {
  if (open_now) Open();
}

void SdlAudioDevice::Open() {
  if (tried_) return;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportNoDevice("SDL audio");
    return;
  }
  if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, kBufferSamples) != 0) {
    ReportNoDevice("Mix_OpenAudio");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Only after opening: Mix_OpenAudio resets the channel count.
  if (Mix_AllocateChannels(kChannels) < kChannels) {
    ReportNoDevice("Mix_AllocateChannels");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SoundData> SdlAudioDevice::Load(const std::string& path) {
  if (!open_) return nullptr;
  // SDL_mixer would also decode Ogg, MP3 and others by their content; only a checked RIFF WAVE
  // file may reach it. The file is read once and handed over from memory.
  std::optional<WavFile> file = ReadWavFile(path);
  if (!file || file->bytes.size() > static_cast<size_t>(INT_MAX)) {
    ReportBadFile(path, "missing, unreadable or not a RIFF WAVE file");
    return nullptr;
  }
  SDL_RWops* source = SDL_RWFromConstMem(file->bytes.data(), static_cast<int>(file->bytes.size()));
  Mix_Chunk* chunk = source != nullptr ? Mix_LoadWAV_RW(source, /*freesrc=*/1) : nullptr;
  if (chunk == nullptr) {
    ReportBadFile(path, SDL_GetError());
    return nullptr;
  }
  return std::make_unique<SdlSound>(chunk);
}

void SdlAudioDevice::ReportBadFile(const std::string& path, const char* reason) {
  if (!reported_files_.insert(path).second) return;
  std::fprintf(stderr, "vandrel: sound file %s stays silent: %s\n", path.c_str(), reason);
}

void SdlAudioDevice::Play(int channel, SoundData& data, bool looping) {
  auto* sound = dynamic_cast<SdlSound*>(&data);
  if (!open_ || !ValidChannel(channel) || sound == nullptr) return;
  // A refused start leaves the channel silent; the caller goes on as if it had started.
  Mix_PlayChannel(channel, sound->chunk(), looping ? -1 : 0);
}

void SdlAudioDevice::Halt(int channel) {
  if (!open_ || !ValidChannel(channel)) return;
  Mix_HaltChannel(channel);
}

bool SdlAudioDevice::IsPlaying(int channel) const {
  return open_ && ValidChannel(channel) && Mix_Playing(channel) != 0;
}

}  // namespace toolkit::sdl
