// WAV through SDL (converted to signed 16-bit, at most two channels) and Ogg Vorbis through
// vorbisfile. The kind of file is read from its first four bytes, so a misnamed file still
// gives a clear message instead of a decoder's guess.
#include "platform/sound_decode.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace rt {
namespace {

enum class FileKind { wav, ogg };

// Shared by the error texts here, so that each message shows the file's path in single quotes.
std::string quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

// Being noreturn, it lets sniff end on a failure without a return value, and code after a failed
// check can rely on the check having held.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error("sound file " + quoted(file) + ": " + why);
}

FileKind sniff(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file, "cannot be opened");
    std::array<char, 4> magic{};
    in.read(magic.data(), magic.size());
    // The gcount test comes first, so a file shorter than four bytes matches neither kind and
    // falls through to the failure below.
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
    // Declared only after a successful load, so the SDL buffer is freed on every way out from
    // here, including a throw from fail or from a vector running out of memory.
    struct Owner {
        Uint8* p;
        ~Owner() { SDL_FreeWAV(p); }
    } owner{data};

    if (spec.channels < 1 || spec.freq <= 0) fail(file, "has no channels or no sample rate");
    // Mono stays mono, and anything above two channels is mixed down to stereo by the converter
    // below. The sample rate is left as it is.
    const int channels = spec.channels > 2 ? 2 : spec.channels;

    PcmSound out;
    out.format.rate = spec.freq;
    out.format.channels = channels;
    // A plain copy will do only when the samples are already 16-bit in this machine's byte order
    // and no channels have to go. A six-channel 16-bit file therefore still takes the other
    // branch.
    if (spec.format == AUDIO_S16SYS && spec.channels == channels) {
        out.samples.resize(bytes / 2);
        std::memcpy(out.samples.data(), data, out.samples.size() * 2);
    } else {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                              Uint8(channels), spec.freq) < 0)
            fail(file, std::string("has a sample format we cannot convert (") + SDL_GetError() +
                           ")");
        // SDL converts in place, so the buffer must have room for the largest intermediate size,
        // which is len_mult times the input. For example, 1000 bytes of 8-bit mono need 2000 bytes
        // as 16-bit.
        std::vector<Uint8> work(std::size_t(bytes) * std::size_t(cvt.len_mult));
        std::memcpy(work.data(), data, bytes);
        cvt.buf = work.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) < 0)
            fail(file, std::string("could not be converted (") + SDL_GetError() + ")");
        // len_cvt is the byte count after conversion; the rest of the work buffer holds nothing of
        // use and is not copied.
        out.samples.resize(std::size_t(cvt.len_cvt) / 2);
        std::memcpy(out.samples.data(), work.data(), out.samples.size() * 2);
    }
    // Drops a trailing partial frame, so that samples.size() is exactly frames × channels: 7
    // stereo samples become 6, which is 3 frames.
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
        // A chained Ogg file may change format at each link. Output has a single SoundFormat, and
        // read uses one frame size throughout, so a link that differs from the first is refused
        // here.
        for (long link = 0; link < ov_streams(&vf_); ++link) {
            const vorbis_info* vi = ov_info(&vf_, int(link));
            if (!vi || vi->channels != first->channels || vi->rate != first->rate)
                fail(file, "changes its channels or sample rate part way through");
        }
        if (first->channels < 1 || first->channels > 2)
            fail(file, "has " + std::to_string(first->channels) +
                           " channels; only mono or stereo can play");
        // The -1 asks for the total over all links; a negative answer means that the length cannot
        // be determined.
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

    // Sizes the buffer from the stated length, then shrinks it to what read really delivered, so a
    // stream that ends early leaves no silent tail. It also corrects format_.frames to the true
    // count, so format() must be called after it to match the samples.
    std::vector<std::int16_t> decode() {
        const std::size_t ch = std::size_t(format_.channels);
        std::vector<std::int16_t> samples(std::size_t(format_.frames) * ch);
        samples.resize(read(samples.data(), std::size_t(format_.frames)) * ch);
        // A stream longer than it said it was keeps on going: read the rest in pieces.
        std::array<std::int16_t, 8192> more;
        // A piece is 8192 samples, which is 4096 stereo frames; the loop ends when read returns 0
        // at the end of the stream.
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
        // ov_read usually hands back far less than it was asked for, so this goes on until the
        // request is filled or the stream ends. For 4096 stereo frames, want is 16384 bytes.
        while (have < want) {
            int link = 0;
            // The cap keeps the length within ov_read's int parameter. The arguments after it ask
            // for signed 16-bit words in native byte order, so the bytes can be used directly as
            // int16_t. The link number goes unused because the constructor has made all links
            // alike.
            long got = ov_read(&vf_, dst + have, int(std::min<std::size_t>(want - have, 1 << 20)),
                               big_endian, 2, 1, &link);
            if (got == 0) break;
            if (got == OV_HOLE) continue;  // a gap in the data: skip it, the rest still plays
            // OV_HOLE is negative too, so it has to be tested before this line or a mere gap would
            // end in an exception.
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

// Does not throw, unlike sniff: a file that cannot be opened or is too short gives a count below 4
// and so false.
bool is_ogg_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, 4> magic{};
    in.read(magic.data(), magic.size());
    return in.gcount() == 4 && std::memcmp(magic.data(), "OggS", 4) == 0;
}

// Defined here so that the header needs no Vorbis types.
class OggStream::File : public VorbisFile {
public:
    using VorbisFile::VorbisFile;
};

OggStream::OggStream(const std::filesystem::path& file) {
    // sniff itself throws for an unopenable or unknown file, so this message is reached only by a
    // WAV.
    if (sniff(file) != FileKind::ogg) fail(file, "is not an Ogg Vorbis file");
    file_ = std::make_unique<File>(file);
}
// Must stay in this file, where File is a complete type, because unique_ptr needs that to delete
// it.
OggStream::~OggStream() = default;
const SoundFormat& OggStream::format() const { return file_->format(); }
std::size_t OggStream::read(std::int16_t* out, std::size_t frames) { return file_->read(out, frames); }
void OggStream::rewind() { file_->rewind(); }

PcmSound decode_sound_file(const std::filesystem::path& file) {
    if (sniff(file) == FileKind::wav) return decode_wav(file);
    VorbisFile vf(file);
    PcmSound out;
    out.samples = vf.decode();
    // Taken after decode, which may have changed the frame count.
    out.format = vf.format();
    return out;
}

SoundFormat probe_sound_file(const std::filesystem::path& file) {
    if (sniff(file) == FileKind::wav) return decode_wav(file).format;
    // The frame count here is the length the stream states, while decode_sound_file gives the
    // number of frames it actually decoded.
    return VorbisFile(file).format();
}

}  // namespace rt
