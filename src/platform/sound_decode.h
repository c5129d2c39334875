// Sound files into 16-bit PCM: WAV (any format SDL reads, converted to signed 16-bit) for
// effects and Ogg Vorbis for music, told apart by their first bytes rather than by name.
// Every failure is a std::runtime_error whose message names the file, so a broken asset
// stops the game at start with a sentence a person can act on.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace rt {

/// The shape of a sound: sample rate, channel count (1 or 2) and length in frames.
struct SoundFormat {
    int rate = 0;
    int channels = 0;
    std::uint64_t frames = 0;

    /// The playing time at pitch 1.
    double seconds() const { return rate > 0 ? double(frames) / double(rate) : 0.0; }
};

/// A decoded sound: interleaved signed 16-bit samples, frames × channels of them.
struct PcmSound {
    SoundFormat format;
    std::vector<std::int16_t> samples;
};

/// Decodes a whole WAV or Ogg Vorbis file; throws std::runtime_error naming the file.
PcmSound decode_sound_file(const std::filesystem::path& file);

/// Checks that a file is a sound we can play and reads its format without decoding what
/// an Ogg stream holds (a WAV is read whole, it is small); throws as decode_sound_file does.
SoundFormat probe_sound_file(const std::filesystem::path& file);

}  // namespace rt
