// Sound files into 16-bit PCM: WAV (any format SDL reads, converted to signed 16-bit) for
// effects and Ogg Vorbis for music, told apart by their first bytes rather than by name.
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

/// An Ogg Vorbis file decoded a piece at a time, so that music never lies decoded whole in
/// memory. Opening checks it as decode_sound_file does and throws the same way.
class OggStream {
public:
    explicit OggStream(const std::filesystem::path& file);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    const SoundFormat& format() const;
    /// Decodes up to `frames` frames into out (frames × channels samples); fewer only at the
    /// end of the file, 0 there. Throws std::runtime_error naming the file on damaged data.
    std::size_t read(std::int16_t* out, std::size_t frames);
    /// Goes back to the first sample.
    void rewind();

private:
    class File;
    std::unique_ptr<File> file_;
};

/// Checks that a file is a sound we can play and reads its format without decoding what
/// an Ogg stream holds (a WAV is read whole, it is small); throws as decode_sound_file does.
SoundFormat probe_sound_file(const std::filesystem::path& file);

}  // namespace rt
