// Sound files into 16-bit PCM: WAV (any format SDL reads, converted to signed 16-bit) for
// effects and ambience and Ogg Vorbis for music, told apart by their first bytes rather
// than by name; whole, or a piece at a time as they play.
// Every failure is a std::runtime_error whose message names the file, so a broken asset
// stops the game at start with a sentence a person can act on.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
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

/// A sound file read for Audio::add_sound: decoded whole, or only its format when it is
/// streamed (music) or when the output needs no samples.
struct PreparedSound {
    bool stream = false;
    PcmSound pcm;  // samples only when decoded whole
};

/// Decodes a whole WAV or Ogg Vorbis file; throws std::runtime_error naming the file.
PcmSound decode_sound_file(const std::filesystem::path& file);

/// True when the file starts as an Ogg stream does (music, which plays while it is read).
bool is_ogg_file(const std::filesystem::path& file);

/// True for a sound that plays while it is read rather than decoded whole: Ogg Vorbis
/// (music), and a WAV of plain 16-bit samples holding over a megabyte of them (the
/// ambience loops).
bool plays_from_file(const std::filesystem::path& file);

/// A sound file decoded a piece at a time, so that music and long loops never lie decoded
/// whole in memory: Ogg Vorbis, or a WAV of plain 16-bit samples, mono or stereo. Opening
/// checks it as decode_sound_file does and throws the same way.
class SoundStream {
public:
    explicit SoundStream(const std::filesystem::path& file);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    const SoundFormat& format() const;
    /// Decodes up to `frames` frames into out (frames × channels samples); fewer only at the
    /// end of the file, 0 there. Throws std::runtime_error naming the file on damaged data.
    std::size_t read(std::int16_t* out, std::size_t frames);
    /// Goes back to the first sample.
    void rewind();

    /// What a stream decodes from: an Ogg Vorbis file or a WAV's samples.
    class Source;

private:
    std::unique_ptr<Source> source_;
};

/// Checks that a file is a sound we can play and reads its format without decoding what
/// an Ogg stream holds (a WAV is read whole, it is small); throws as decode_sound_file does.
SoundFormat probe_sound_file(const std::filesystem::path& file);

}  // namespace rt
