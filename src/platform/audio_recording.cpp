// The recording output, also the silent one: nothing is heard, each voice runs on a clock
// of steps and a one-shot ends when its length (over its pitch) has passed. With the log
// on, every start, cut, end, drop, release and emitter change is written down with the step
// it happened in, for tests and the scenario runner to assert on.
#include <climits>
#include <string>
#include <vector>

#include "platform/audio_backend.h"

namespace rt {
namespace {

// A voice sits in voices_ from start() until stop() cuts it or update() finds its clock run out.
// Both removals log through note_end(), and the voices run the same whether or not a log is kept.
class RecordingBackend final : public AudioBackend {
public:
    explicit RecordingBackend(bool keep_log) : keep_log_(keep_log) {}

    int capacity() const override { return INT_MAX; }
    bool wants_samples() const override { return false; }

    void add_sound(std::string_view name, const PcmSound*, double seconds) override {
        // The position in sounds_ is the index that VoiceStart::sound refers to. Streamed sounds
        // arrive here too, through the base add_stream(), so both kinds share one numbering.
        sounds_.push_back({std::string(name), seconds});
    }

    void start(const VoiceStart& v) override {
        const Sound& s = sounds_[v.sound];
        voices_.push_back({v.voice, v.sound, v.emitter, VoiceClock(s.seconds, v.pitch, v.loop)});
        if (!keep_log_) return;
        AudioEvent e = event(AudioEvent::Kind::play, v.sound, v.emitter, v.voice);
        e.loop = v.loop;
        e.priority = v.priority;
        // The log keeps gain and pitch as asked for, while the clock runs on the bounded pitch: a
        // pitch of 0 is logged as 0 but advances 0.01 a step.
        e.gain = v.gain;
        e.pitch = v.pitch;
        log_.push_back(std::move(e));
    }

    void stop(VoiceId id) override {
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            if (voices_[i].id != id) continue;
            // Logged before the erase, which would leave the reference to this voice invalid.
            note_end(AudioEvent::Kind::stop, voices_[i]);
            voices_.erase(voices_.begin() + std::ptrdiff_t(i));
            return;
        }
    }

    void set_gain(EmitterId em, double gain, std::span<const VoiceId>) override {
        if (!keep_log_) return;
        AudioEvent e = event(AudioEvent::Kind::gain, UINT32_MAX, em, VoiceId::none);
        e.gain = gain;
        log_.push_back(std::move(e));
    }

    void set_pitch(EmitterId em, double pitch, std::span<const VoiceId> voices) override {
        // This comes before the log check because pitch decides when a voice ends, even in
        // silence. The position is kept, so a 60-step sound raised to pitch 2 after 30 steps needs
        // 15 more.
        for (Voice& v : voices_)
            if (v.emitter == em) v.clock.pitch = playback_pitch(pitch);
        if (!keep_log_) return;
        AudioEvent e = event(AudioEvent::Kind::pitch, UINT32_MAX, em, VoiceId::none);
        e.pitch = pitch;
        log_.push_back(std::move(e));
    }

    void dropped(const VoiceStart& v) override {
        if (!keep_log_) return;
        AudioEvent e = event(AudioEvent::Kind::drop, v.sound, v.emitter, VoiceId::none);
        e.loop = v.loop;
        e.priority = v.priority;
        e.gain = v.gain;
        e.pitch = v.pitch;
        log_.push_back(std::move(e));
    }

    void released(EmitterId em) override {
        if (!keep_log_) return;
        log_.push_back(event(AudioEvent::Kind::release, UINT32_MAX, em, VoiceId::none));
    }

    void update(std::vector<VoiceId>& ended) override {
        // Counted before the clocks tick, so a half-second one-shot started at step 0 with pitch 1
        // finishes in the 30th update and is logged with step 30.
        ++step_;
        std::erase_if(voices_, [&](Voice& v) {
            if (!v.clock.tick()) return false;
            note_end(AudioEvent::Kind::finish, v);
            ended.push_back(v.id);
            return true;
        });
    }

    // With the log off this is an empty list, not null.
    const std::vector<AudioEvent>* events() const override { return &log_; }
    // The step count runs on, so later events keep their place in time.
    void clear_events() override { log_.clear(); }

private:
    struct Sound {
        std::string name;
        double seconds;
    };
    struct Voice {
        VoiceId id;
        std::uint32_t sound;
        EmitterId emitter;
        VoiceClock clock;
    };

    AudioEvent event(AudioEvent::Kind kind, std::uint32_t sound, EmitterId em, VoiceId v) const {
        AudioEvent e;
        e.kind = kind;
        e.step = step_;
        // UINT32_MAX marks an event about an emitter rather than a sound; it must not be used as
        // an index.
        if (sound != UINT32_MAX) e.sound = sounds_[sound].name;
        e.emitter = em;
        e.voice = v;
        return e;
    }

    void note_end(AudioEvent::Kind kind, const Voice& v) {
        if (keep_log_) log_.push_back(event(kind, v.sound, v.emitter, v.id));
    }

    bool keep_log_;
    std::uint64_t step_ = 0;
    std::vector<Sound> sounds_;
    std::vector<Voice> voices_;
    std::vector<AudioEvent> log_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_recording_backend(bool keep_log) {
    return std::make_unique<RecordingBackend>(keep_log);
}

}  // namespace rt
