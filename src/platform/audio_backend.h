// The outputs behind Audio. Audio keeps the books (sounds, emitters, voices, the cap and
// priorities) and tells a backend only what to sound: start this voice, cut that one, an
// emitter's gain or pitch changed, a step passed. The backend answers which voices reached
// their end. Two backends: OpenAL for play, and a recording one (also the silent output)
// that plays nothing and ends voices by their length.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace rt {

struct PcmSound;

/// Everything about a voice being started, as the backend needs it.
struct VoiceStart {
    VoiceId voice;
    std::uint32_t sound;  // the index given to add_sound
    EmitterId emitter;
    bool loop;
    int priority;
    double gain;
    double pitch;
};

/// The pitch a voice plays at: outputs want a positive, bounded factor.
inline double playback_pitch(double pitch) { return std::clamp(pitch, 0.01, 100.0); }

/// The gain a voice plays at: never negative.
inline double playback_gain(double gain) { return gain > 0 ? gain : 0.0; }

/// A voice's position in steps of 1/60 s, for outputs that cannot ask a device when a
/// sound has ended.
struct VoiceClock {
    double length_steps = 0;
    double position = 0;
    double pitch = 1;
    bool loop = false;

    VoiceClock() = default;
    VoiceClock(double seconds, double pitch_, bool loop_)
        : length_steps(seconds * 60.0), pitch(playback_pitch(pitch_)), loop(loop_) {}
    /// Advances one step; true once a one-shot has played to its end.
    bool tick() {
        if (loop) return false;
        position += pitch;
        return position >= length_steps - 1e-9;
    }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Voices this output can play at once.
    virtual int capacity() const = 0;
    /// True when sounds must come decoded; false when their length is all it needs.
    virtual bool wants_samples() const = 0;
    /// Takes a sound under the next index (0, 1, ...); pcm is null unless wants_samples().
    virtual void add_sound(std::string_view name, const PcmSound* pcm, double seconds) = 0;
    /// Takes a sound under the next index that plays from its Ogg file as it is read (only
    /// when wants_samples()); an output that cannot stream times it by its length alone.
    virtual void add_stream(std::string_view name, const std::filesystem::path& file, double seconds) {
        add_sound(name, nullptr, seconds);
    }
    /// Starts a voice; there is a free voice (Audio keeps within capacity()).
    virtual void start(const VoiceStart& v) = 0;
    /// Cuts a voice before its end.
    virtual void stop(VoiceId v) = 0;
    /// The emitter's gain changed; voices are the ones it has playing.
    virtual void set_gain(EmitterId e, double gain, std::span<const VoiceId> voices) = 0;
    /// The emitter's pitch changed; voices are the ones it has playing.
    virtual void set_pitch(EmitterId e, double pitch, std::span<const VoiceId> voices) = 0;
    /// A play was refused for want of a voice.
    virtual void dropped(const VoiceStart& v) {}
    /// The game released an emitter.
    virtual void released(EmitterId e) {}
    /// One step has passed: appends to ended the voices that reached their end.
    virtual void update(std::vector<VoiceId>& ended) = 0;

    /// The recording, for a backend that keeps one; null otherwise.
    virtual const std::vector<AudioEvent>* events() const { return nullptr; }
    /// Forgets the recording so far.
    virtual void clear_events() {}
};

/// The recording output: plays nothing, ends one-shots by their length. keep_log false makes
/// it the silent output (no recording grows in a long game).
std::unique_ptr<AudioBackend> make_recording_backend(bool keep_log);

/// Opens the default OpenAL device with up to max_voices sources; null when there is no
/// device to open, with the reason in why.
std::unique_ptr<AudioBackend> open_openal_backend(int max_voices, std::string& why);

}  // namespace rt
