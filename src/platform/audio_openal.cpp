// The OpenAL output: one buffer per effect (decoded whole, they are short), music and the
// long ambience loops streamed from their files through a few small buffers queued on
// their source and refilled every step, and a fixed pool of sources, one per voice. A
// source that has stopped is a voice that ended. Every voice also runs on a step clock,
// which takes over when a buffer or a source could not be made or the device goes away, so
// is_playing() keeps its meaning whatever the device does. OpenAL errors are reported once
// and otherwise ignored: sound is never worth stopping the game.
//
// OpenAL's current context is per process, so one device output may be open at a time.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/audio_backend.h"
#include "platform/sound_decode.h"

namespace rt {
namespace {

class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context, std::vector<ALuint> sources)
        : device_(device), context_(context), sources_(std::move(sources)), free_(sources_) {
        can_lose_ = alcIsExtensionPresent(device_, "ALC_EXT_disconnect") == ALC_TRUE;
        for (ALuint s : sources_) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0, 0, 0);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        }
        check("setting up sources");
    }

    ~OpenAlBackend() override {
        for (ALuint s : sources_) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
        }
        voices_.clear();
        if (!sources_.empty()) alDeleteSources(ALsizei(sources_.size()), sources_.data());
        for (const Sound& s : sounds_)
            if (s.buffer) alDeleteBuffers(1, &s.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    int capacity() const override { return int(sources_.size()); }
    bool wants_samples() const override { return true; }

    void add_stream(std::string_view, const std::filesystem::path& file, double seconds) override {
        sounds_.push_back(Sound{0, seconds, file});
    }

    void add_sound(std::string_view, const PcmSound* pcm, double seconds) override {
        Sound s{0, seconds, {}};
        if (pcm && !pcm->samples.empty()) {
            alGenBuffers(1, &s.buffer);
            if (!check("making a buffer")) {
                s.buffer = 0;
            } else {
                ALenum format = pcm->format.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
                alBufferData(s.buffer, format, pcm->samples.data(),
                             ALsizei(pcm->samples.size() * sizeof(std::int16_t)),
                             ALsizei(pcm->format.rate));
                if (!check("filling a buffer")) {
                    alDeleteBuffers(1, &s.buffer);
                    s.buffer = 0;
                }
            }
        }
        sounds_.push_back(s);
    }

    void start(const VoiceStart& v) override {
        const Sound& snd = sounds_[v.sound];
        Voice voice{v.voice, 0, VoiceClock(snd.seconds, v.pitch, v.loop), nullptr};
        if (!snd.stream_file.empty() && !lost_ && !free_.empty()) voice.stream = open_stream(snd, v.loop);
        if ((snd.buffer || voice.stream) && !lost_ && !free_.empty()) {
            ALuint s = free_.back();
            if (voice.stream) {
                alSourcei(s, AL_BUFFER, 0);
                alSourcei(s, AL_LOOPING, AL_FALSE);  // the stream loops itself
                for (ALuint b : voice.stream->buffers)
                    if (fill(*voice.stream, b)) alSourceQueueBuffers(s, 1, &b);
            } else {
                alSourcei(s, AL_BUFFER, ALint(snd.buffer));
                alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
            }
            alSourcef(s, AL_GAIN, float(playback_gain(v.gain)));
            alSourcef(s, AL_PITCH, float(playback_pitch(v.pitch)));
            alSourcePlay(s);
            if (check("starting a sound")) {
                free_.pop_back();
                voice.source = s;
            } else {
                alSourceStop(s);
                alSourcei(s, AL_BUFFER, 0);
                voice.stream.reset();
            }
        }
        voices_.push_back(std::move(voice));
    }

    void stop(VoiceId id) override {
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            if (voices_[i].id != id) continue;
            give_back(voices_[i]);
            voices_.erase(voices_.begin() + std::ptrdiff_t(i));
            return;
        }
    }

    void set_gain(EmitterId, double gain, std::span<const VoiceId> ids) override {
        for (VoiceId id : ids)
            if (Voice* v = find(id); v && v->source)
                alSourcef(v->source, AL_GAIN, float(playback_gain(gain)));
        check("setting a gain");
    }

    void set_pitch(EmitterId, double pitch, std::span<const VoiceId> ids) override {
        for (VoiceId id : ids) {
            Voice* v = find(id);
            if (!v) continue;
            v->clock.pitch = playback_pitch(pitch);
            if (v->source) alSourcef(v->source, AL_PITCH, float(v->clock.pitch));
        }
        check("setting a pitch");
    }

    void update(std::vector<VoiceId>& ended) override {
        watch_device();
        std::erase_if(voices_, [&](Voice& v) {
            bool done = v.clock.tick();
            if (v.source) {
                ALint state = AL_STOPPED;
                if (v.stream) refill(v);
                alGetSourcei(v.source, AL_SOURCE_STATE, &state);
                done = state == AL_STOPPED;
                // A stream whose buffers all ran out before a refill (a long stall) picks up
                // where it was; it ends only once its file has.
                if (done && v.stream && !v.stream->ended) {
                    alSourcePlay(v.source);
                    done = false;
                }
            }
            if (!done) return false;
            give_back(v);
            ended.push_back(v.id);
            return true;
        });
        check("polling sources");
    }

private:
    struct Sound {
        ALuint buffer;  // 0: none could be made (or streamed), voices of it run on their clock
        double seconds;
        std::filesystem::path stream_file;  // set for what plays as it is read
    };
    // A voice's own reading of a streamed sound, and the buffers it queues in turn.
    struct Stream {
        std::unique_ptr<SoundStream> file;
        std::array<ALuint, 4> buffers{};
        std::vector<std::int16_t> scratch;
        bool loop = false;
        bool ended = false;  // the file has been read to its end and not looped
        ~Stream() { alDeleteBuffers(ALsizei(buffers.size()), buffers.data()); }
    };
    struct Voice {
        VoiceId id;
        ALuint source;  // 0: no source, the clock decides
        VoiceClock clock;
        std::unique_ptr<Stream> stream;
    };

    // A quarter of a second a buffer: four of them outlast any ordinary stall of the loop.
    static constexpr std::size_t stream_frames = 11025;

    std::unique_ptr<Stream> open_stream(const Sound& snd, bool loop) {
        auto st = std::make_unique<Stream>();
        try {
            st->file = std::make_unique<SoundStream>(snd.stream_file);
        } catch (const std::exception& e) {
            if (!warned_) std::fprintf(stderr, "audio: %s; carrying on\n", e.what());
            warned_ = true;
            return nullptr;
        }
        alGenBuffers(ALsizei(st->buffers.size()), st->buffers.data());
        if (!check("making stream buffers")) {
            st->buffers = {};
            return nullptr;
        }
        st->loop = loop;
        st->scratch.resize(stream_frames * std::size_t(st->file->format().channels));
        return st;
    }

    // Reads the next piece of the stream into buffer b; false once there is nothing left.
    bool fill(Stream& st, ALuint b) {
        if (st.ended) return false;
        const SoundFormat& f = st.file->format();
        std::size_t got = 0;
        try {
            got = st.file->read(st.scratch.data(), stream_frames);
            if (got == 0 && st.loop) {
                st.file->rewind();
                got = st.file->read(st.scratch.data(), stream_frames);
            }
        } catch (const std::exception& e) {
            if (!warned_) std::fprintf(stderr, "audio: %s; carrying on\n", e.what());
            warned_ = true;
            got = 0;
        }
        if (got == 0) {
            st.ended = true;
            return false;
        }
        alBufferData(b, f.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, st.scratch.data(),
                     ALsizei(got * std::size_t(f.channels) * sizeof(std::int16_t)), ALsizei(f.rate));
        return check("filling a stream buffer");
    }

    // Puts the buffers the source has played back in the queue, filled with what comes next.
    void refill(Voice& v) {
        ALint done = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &done);
        while (done-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            if (fill(*v.stream, b)) alSourceQueueBuffers(v.source, 1, &b);
        }
    }

    Voice* find(VoiceId id) {
        for (Voice& v : voices_)
            if (v.id == id) return &v;
        return nullptr;
    }

    void give_back(Voice& v) {
        if (!v.source) return;
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        free_.push_back(v.source);
        v.source = 0;
        v.stream.reset();
    }

    // A device unplugged mid-game stops every source; from then on the clocks decide.
    void watch_device() {
        if (lost_ || !can_lose_) return;
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
        if (connected) return;
        lost_ = true;
        std::fprintf(stderr, "audio: the sound device was lost; sound is off\n");
        for (Voice& v : voices_) give_back(v);
    }

    bool check(const char* what) {
        ALenum err = alGetError();
        if (err == AL_NO_ERROR) return true;
        if (!warned_) {
            const ALchar* text = alGetString(err);
            std::fprintf(stderr, "audio: OpenAL error (%s) while %s; carrying on\n",
                         text ? text : "unknown", what);
            warned_ = true;
        }
        return false;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<ALuint> sources_;
    std::vector<ALuint> free_;
    std::vector<Sound> sounds_;
    std::vector<Voice> voices_;
    bool can_lose_ = false;
    bool lost_ = false;
    bool warned_ = false;
};

// Probing for a device makes the sound libraries underneath write their own lines to
// stderr on a machine without one; the game says it once, in its own words, instead.
// Setting ALSOFT_LOGLEVEL asks to see them.
class QuietStderr {
public:
    QuietStderr() {
#if __has_include(<unistd.h>)
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        std::fflush(stderr);
        int null = open("/dev/null", O_WRONLY);
        if (null < 0) return;
        saved_ = dup(2);
        if (saved_ >= 0) dup2(null, 2);
        close(null);
#endif
    }
    ~QuietStderr() {
#if __has_include(<unistd.h>)
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<AudioBackend> open_openal_backend(int max_voices, std::string& why) {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    {
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
        if (device) context = alcCreateContext(device, nullptr);
    }
    if (!device) {
        why = "no sound device could be opened";
        return nullptr;
    }
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "the sound device would not start";
        return nullptr;
    }
    alGetError();
    std::vector<ALuint> sources;
    for (int i = 0; i < max_voices; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;
        sources.push_back(s);
    }
    if (sources.empty()) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        why = "the sound device offers no voices";
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context, std::move(sources));
}

}  // namespace rt
