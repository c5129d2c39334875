// WAV through SDL (converted to signed 16-bit, at most two channels) and Ogg Vorbis through
// vorbisfile; long ones a piece at a time (plain 16-bit WAVs read straight from the file).
// The kind of file is read from its first four bytes, so a misnamed file still gives a
// clear message instead of a decoder's guess.
#include "platform/sound_decode.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace rt {
namespace {

enum class FileKind { wav, ogg };

std::string quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error("sound file " + quoted(file) + ": " + why);
}

FileKind sniff(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file, "cannot be opened");
    std::array<char, 4> magic{};
    in.read(magic.data(), magic.size());
    if (in.gcount() == 4 && std::memcmp(magic.data(), "RIFF", 4) == 0) return FileKind::wav;
    if (in.gcount() == 4 && std::memcmp(magic.data(), "OggS", 4) == 0) return FileKind::ogg;
    fail(file, "is neither a WAV nor an Ogg Vorbis file");
}

// ---- WAV ----

PcmSound decode_wav(const std::filesystem::path& file) {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &bytes))
        fail(file, std::string("cannot be read as WAV (") + SDL_GetError() + ")");
    // Frees SDL's buffer on each way out of the function, the throws from fail below included. It
    // stands after the load check, so it is built around a buffer that was really loaded.
    struct Owner {
        Uint8* p;
        ~Owner() { SDL_FreeWAV(p); }
    } owner{data};

    if (spec.channels < 1 || spec.freq <= 0) fail(file, "has no channels or no sample rate");
    // More than two channels are mixed down to stereo by the converter, while mono stays mono. A
    // six-channel file thus takes the second branch below with 2 as its target.
    const int channels = spec.channels > 2 ? 2 : spec.channels;

    PcmSound out;
    out.format.rate = spec.freq;
    out.format.channels = channels;
    // AUDIO_S16SYS is signed 16-bit in this machine's own byte order, so such samples are copied
    // as they are. The halving drops an odd last byte.
    if (spec.format == AUDIO_S16SYS && spec.channels == channels) {
        out.samples.resize(bytes / 2);
        std::memcpy(out.samples.data(), data, out.samples.size() * 2);
    } else {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                              Uint8(channels), spec.freq) < 0)
            fail(file, std::string("has a sample format we cannot convert (") + SDL_GetError() +
                           ")");
        // SDL converts in place and the data may grow on the way, so the buffer must hold len *
        // len_mult bytes. len_cvt then tells how many bytes came out: 1000 bytes of 8-bit mono
        // become 2000, which is 1000 samples.
        std::vector<Uint8> work(std::size_t(bytes) * std::size_t(cvt.len_mult));
        std::memcpy(work.data(), data, bytes);
        cvt.buf = work.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) < 0)
            fail(file, std::string("could not be converted (") + SDL_GetError() + ")");
        out.samples.resize(std::size_t(cvt.len_cvt) / 2);
        std::memcpy(out.samples.data(), work.data(), out.samples.size() * 2);
    }
    // Cuts a last frame that lacks a channel, to keep samples at frames × channels: 2001 stereo
    // samples become 2000, and frames is 1000.
    out.samples.resize(out.samples.size() - out.samples.size() % std::size_t(channels));
    out.format.frames = out.samples.size() / std::size_t(channels);
    return out;
}

// ---- Ogg Vorbis ----

const char* vorbis_error(int code) {
    switch (code) {
    case OV_EREAD: return "a read error";
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EVERSION: return "an unknown Vorbis version";
    case OV_EBADHEADER: return "a damaged Vorbis header";
    case OV_EFAULT: return "a decoder fault";
    case OV_EBADLINK: return "a damaged stream link";
    case OV_EINVAL: return "an unreadable stream";
    default: return "damaged data";
    }
}

// An open Vorbis stream whose format has been checked: every link mono or stereo at the
// same rate, and a known length.
class VorbisFile {
public:
    explicit VorbisFile(const std::filesystem::path& file) : file_(file) {
        int rc = ov_fopen(file.string().c_str(), &vf_);
        if (rc < 0)
            fail(file, std::string("cannot be read as Ogg Vorbis (") + vorbis_error(rc) + ")");
        open_ = true;
        const vorbis_info* first = ov_info(&vf_, 0);
        if (!first) fail(file, "has no Vorbis stream");
        // An Ogg file may chain several streams one after another, each with its own header.
        // read() uses one frame size and format() gives one rate for the whole file, so a link
        // that differs from the first is refused.
        for (long link = 0; link < ov_streams(&vf_); ++link) {
            const vorbis_info* vi = ov_info(&vf_, int(link));
            if (!vi || vi->channels != first->channels || vi->rate != first->rate)
                fail(file, "changes its channels or sample rate part way through");
        }
        if (first->channels < 1 || first->channels > 2)
            fail(file, "has " + std::to_string(first->channels) +
                           " channels; only mono or stereo can play");
        ogg_int64_t total = ov_pcm_total(&vf_, -1);
        if (total < 0) fail(file, "has no readable length");
        format_.rate = int(first->rate);
        format_.channels = first->channels;
        format_.frames = std::uint64_t(total);
    }
    ~VorbisFile() {
        if (open_) ov_clear(&vf_);
    }
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    const SoundFormat& format() const { return format_; }

    // Sizes the vector from the length the file states, then trims it to what came: if 1000 stereo
    // frames were promised and 990 decoded, 2000 samples shrink to 1980. The frame count in
    // format() is corrected at the end, so take the format afterwards.
    std::vector<std::int16_t> decode() {
        const std::size_t ch = std::size_t(format_.channels);
        std::vector<std::int16_t> samples(std::size_t(format_.frames) * ch);
        samples.resize(read(samples.data(), std::size_t(format_.frames)) * ch);
        // A stream longer than it said it was keeps on going: read the rest in pieces.
        std::array<std::int16_t, 8192> more;
        while (std::size_t n = read(more.data(), more.size() / ch))
            samples.insert(samples.end(), more.begin(), more.begin() + std::ptrdiff_t(n * ch));
        format_.frames = samples.size() / ch;
        return samples;
    }

    // Decodes up to `frames` whole frames into out; fewer only at the end.
    std::size_t read(std::int16_t* out, std::size_t frames) {
        const int big_endian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
        const std::size_t frame_bytes = 2 * std::size_t(format_.channels);
        std::size_t want = frames * frame_bytes, have = 0;
        char* dst = reinterpret_cast<char*>(out);
        // One ov_read often gives far less than was asked for, so the loop goes on until the
        // buffer is full or the stream ends.
        while (have < want) {
            int link = 0;
            // The cap of 1 << 20 bytes keeps the request within an int. The 2 and the 1 after the
            // byte order ask for 16-bit signed samples.
            long got = ov_read(&vf_, dst + have, int(std::min<std::size_t>(want - have, 1 << 20)),
                               big_endian, 2, 1, &link);
            if (got == 0) break;
            if (got == OV_HOLE) continue;  // a gap in the data: skip it, the rest still plays
            if (got < 0)
                fail(file_, std::string("cannot be decoded (") + vorbis_error(int(got)) + ")");
            have += std::size_t(got);
        }
        return have / frame_bytes;
    }

    void rewind() {
        int rc = ov_raw_seek(&vf_, 0);
        if (rc != 0) fail(file_, std::string("cannot be played again (") + vorbis_error(rc) + ")");
    }

private:
    std::filesystem::path file_;
    OggVorbis_File vf_{};
    bool open_ = false;
    SoundFormat format_;
};

}  // namespace

bool is_ogg_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, 4> magic{};
    in.read(magic.data(), magic.size());
    return in.gcount() == 4 && std::memcmp(magic.data(), "OggS", 4) == 0;
}

namespace {

// Where the samples of a WAV of plain 16-bit samples (mono or stereo) lie in its file.
struct PlainWav {
    SoundFormat format;
    std::streamoff data = 0;  // the first sample's byte
    std::uint64_t bytes = 0;  // of samples
};

// Builds a number from n bytes, at most 4, lowest first, whatever the machine's own order: 44 AC
// 00 00 is taken from the last byte backwards and ends as 0xAC44, which is 44100.
std::uint32_t little_endian(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The layout of a WAV file of plain 16-bit samples, mono or stereo; none for any other
// file or sample format.
std::optional<PlainWav> plain_wav(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    PlainWav w;
    bool format_read = false;
    // Walks the chunks, each an 8-byte head of name and length and then its content. When no
    // further head can be read, the file had no samples to offer.
    for (unsigned char chunk[8]; in.read(reinterpret_cast<char*>(chunk), 8);) {
        const std::uint32_t length = little_endian(chunk + 4, 4);
        const std::streamoff start = in.tellg();
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char f[16];
            // A longer format chunk is accepted: the seek at the end of the loop counts from
            // start, so it passes over whatever was not read here.
            if (length < 16 || !in.read(reinterpret_cast<char*>(f), 16)) return std::nullopt;
            const std::uint32_t kind = little_endian(f, 2), channels = little_endian(f + 2, 2),
                                rate = little_endian(f + 4, 4), block = little_endian(f + 12, 2),
                                bits = little_endian(f + 14, 2);
            // Kind 1 is uncompressed PCM. The block test makes sure that a frame takes 2 bytes a
            // channel with no padding, as WavSource::read counts on.
            if (kind != 1 || bits != 16 || (channels != 1 && channels != 2) || rate == 0 ||
                block != 2 * channels)
                return std::nullopt;
            w.format.rate = int(rate), w.format.channels = int(channels);
            format_read = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format_read) return std::nullopt;
            const std::uint64_t frame = 2 * std::uint64_t(w.format.channels);
            w.data = start;
            // The stated length may run past the end of a file that was cut off, so the bytes
            // really there set the limit, rounded down to whole frames. In stereo, 1003 bytes give
            // 1003 / 4 * 4 = 1000, or 250 frames.
            w.bytes = std::min<std::uint64_t>(length, std::uint64_t(size - start)) / frame * frame;
            w.format.frames = w.bytes / frame;
            return w;
        }
        in.seekg(start + std::streamoff(length) + std::streamoff(length & 1));  // chunks pad to even
    }
    return std::nullopt;
}

// Samples held past this many bytes play from their file.
constexpr std::uint64_t stream_above = 1u << 20;

}  // namespace

class SoundStream::Source {
public:
    virtual ~Source() = default;
    virtual const SoundFormat& format() const = 0;
    virtual std::size_t read(std::int16_t* out, std::size_t frames) = 0;
    virtual void rewind() = 0;
};

namespace {

class OggSource final : public SoundStream::Source {
public:
    explicit OggSource(const std::filesystem::path& file) : vf_(file) {}
    const SoundFormat& format() const override { return vf_.format(); }
    std::size_t read(std::int16_t* out, std::size_t frames) override { return vf_.read(out, frames); }
    void rewind() override { vf_.rewind(); }

private:
    VorbisFile vf_;
};

// Plays samples straight from the file: in_ stands at the next one and left_ counts the sample
// bytes still to come, so chunks that follow the samples are not played.
class WavSource final : public SoundStream::Source {
public:
    WavSource(const std::filesystem::path& file, std::ifstream in, const PlainWav& layout)
        : file_(file), in_(std::move(in)), layout_(layout) {
        // Puts the stream on the first sample and fills left_; without it the first read would
        // find left_ at 0 and return 0, as at the end.
        rewind();
    }
    const SoundFormat& format() const override { return layout_.format; }
    std::size_t read(std::int16_t* out, std::size_t frames) override {
        const std::size_t frame = 2 * std::size_t(layout_.format.channels);
        const std::size_t want = std::size_t(std::min<std::uint64_t>(frames * frame, left_));
        if (want == 0) return 0;
        in_.read(reinterpret_cast<char*>(out), std::streamsize(want));
        const std::size_t got = std::size_t(in_.gcount()) / frame;
        // Sample bytes were still due, so a return of 0 would pass for the normal end of the
        // sound. A file cut short after it was measured is an error instead.
        if (got == 0) fail(file_, "ends before its samples do");
        if (SDL_BYTEORDER == SDL_BIG_ENDIAN)
            for (std::size_t i = 0; i < got * frame / 2; ++i) out[i] = std::int16_t(SDL_SwapLE16(Uint16(out[i])));
        left_ -= got * frame;
        return got;
    }
    void rewind() override {
        // A read that ran past the end leaves the fail flag set, and seekg would do nothing until
        // it is cleared.
        in_.clear();
        in_.seekg(layout_.data);
        left_ = layout_.bytes;
    }

private:
    std::filesystem::path file_;
    std::ifstream in_;
    PlainWav layout_;
    std::uint64_t left_ = 0;
};

}  // namespace

// A file that cannot be opened gives false, not an exception. So does a WAV in another sample
// format, whatever its size. The limit of 1048576 bytes is nearly 6 seconds of 44100 Hz stereo, at
// 176400 bytes a second.
bool plays_from_file(const std::filesystem::path& file) {
    if (is_ogg_file(file)) return true;
    std::ifstream in(file, std::ios::binary);
    auto wav = in ? plain_wav(in) : std::nullopt;
    return wav && wav->bytes > stream_above;
}

SoundStream::SoundStream(const std::filesystem::path& file) {
    if (sniff(file) == FileKind::ogg) {
        source_ = std::make_unique<OggSource>(file);
        return;
    }
    // sniff has already thrown for a file it could not open or did not know, so what plain_wav
    // mostly refuses here is a WAV with other samples, such as 8-bit or 24-bit ones.
    std::ifstream in(file, std::ios::binary);
    auto wav = plain_wav(in);
    if (!wav) fail(file, "is not a WAV of 16-bit samples, mono or stereo, to play as it is read");
    source_ = std::make_unique<WavSource>(file, std::move(in), *wav);
}
// Defaulted here and not in the header, because unique_ptr needs the full definition of Source to
// delete it.
SoundStream::~SoundStream() = default;
const SoundFormat& SoundStream::format() const { return source_->format(); }
std::size_t SoundStream::read(std::int16_t* out, std::size_t frames) { return source_->read(out, frames); }
void SoundStream::rewind() { source_->rewind(); }

PcmSound decode_sound_file(const std::filesystem::path& file) {
    if (sniff(file) == FileKind::wav) return decode_wav(file);
    VorbisFile vf(file);
    PcmSound out;
    // Must run before format() is taken, as it sets the frame count to what was really decoded.
    out.samples = vf.decode();
    out.format = vf.format();
    return out;
}

SoundFormat probe_sound_file(const std::filesystem::path& file) {
    // The frame count of a WAV is the one after conversion. That of an Ogg file is the length it
    // states, which decode_sound_file may find to be different.
    if (sniff(file) == FileKind::wav) return decode_wav(file).format;
    return VorbisFile(file).format();
}

}  // namespace rt
