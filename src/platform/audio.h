// Audio: sounds registered by name, emitters that play them, and the game-wide questions
// (is this sound playing anywhere, stop it everywhere). An emitter carries a gain and a
// pitch that apply live to its voices. Releasing an emitter stops its loops at once and
// lets its one-shots play out; the emitter is gone once they have. Voices are capped: when
// all are busy a new sound takes the voice of the lowest-priority one if its own priority is
// at least as high, otherwise it is dropped.
//
// Output goes to an OpenAL device, to nowhere (silent), or to a recording kept for tests
// and the scenario runner. Without a device, voices last their length in steps of 1/60 s
// (divided by pitch), so game logic that asks is_playing() behaves the same everywhere.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class AudioBackend;
struct PcmSound;
struct PreparedSound;

/// Where audio goes.
enum class AudioMode { device, recording, silent };

/// An emitter of one Audio; none is never a live emitter.
enum class EmitterId : std::uint32_t { none = 0 };

/// One playing sound; none marks a play that was dropped for want of a voice.
enum class VoiceId : std::uint64_t { none = 0 };

/// One entry of the recording: what the game asked of the audio, and when.
struct AudioEvent {
    enum class Kind {
        play,     // a voice started
        drop,     // a play refused: every voice busy with higher priorities
        stop,     // a voice cut: stop(), stop_all(), an evicted voice, a released emitter's loop
        finish,   // a one-shot reached its end
        gain,     // an emitter's gain changed
        pitch,    // an emitter's pitch changed
        release,  // an emitter was released by the game
    };
    Kind kind = Kind::play;
    std::uint64_t step = 0;  // update() calls so far; an end found by an update counts it
    std::string sound;       // play, drop, stop, finish
    EmitterId emitter = EmitterId::none;
    VoiceId voice = VoiceId::none;  // play, stop, finish
    bool loop = false;              // play, drop
    int priority = 0;               // play, drop
    double gain = 1;                // play, drop: the emitter's at that moment; gain: the new one
    double pitch = 1;               // play, drop: the emitter's at that moment; pitch: the new one
};

/// One line for messages and test output, e.g. "step 3 play groan on 2 once prio 1 gain 0.5".
std::string to_text(const AudioEvent& e);
std::ostream& operator<<(std::ostream& os, const AudioEvent& e);

class Audio {
public:
    static constexpr int default_voices = 64;

    /// Opens the output for the mode. A device that cannot be opened makes this audio silent,
    /// with one line on stderr. max_voices caps the voices playing at once.
    explicit Audio(AudioMode mode, int max_voices = default_voices);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// The output in use: silent when a device was asked for and none could be opened.
    AudioMode mode() const { return mode_; }

    // ---- sounds ----

    /// Registers a WAV or Ogg Vorbis file under a name; throws std::runtime_error naming the
    /// file when it cannot be decoded, std::invalid_argument when the name is taken.
    /// With a device a WAV is decoded whole here, so no play ever waits on a decoder; an Ogg
    /// file (music) is checked here and decoded as it plays.
    void add_sound(std::string name, const std::filesystem::path& file);
    /// What add_sound reads from the file, read ahead; safe on any thread, several at once.
    /// Throws as add_sound does.
    PreparedSound prepare_sound(const std::filesystem::path& file) const;
    /// add_sound with the file read ahead by prepare_sound.
    void add_sound(std::string name, const std::filesystem::path& file, PreparedSound pre);
    /// Registers interleaved 16-bit samples (channels 1 or 2) under a name.
    void add_sound_pcm(std::string name, std::vector<std::int16_t> samples, int rate,
                       int channels);
    /// True when a sound of that name has been registered.
    bool has_sound(std::string_view name) const;
    /// The sound's length in seconds at pitch 1; throws std::invalid_argument if unknown.
    double sound_length(std::string_view name) const;

    // ---- emitters ----

    /// A new emitter at gain 1 and pitch 1.
    EmitterId create_emitter();
    /// True while the emitter exists and has not been released.
    bool has_emitter(EmitterId e) const;
    /// Sets the emitter's gain (below 0 counts as 0); its playing voices follow at once.
    void set_gain(EmitterId e, double gain);
    /// Sets the emitter's pitch, the factor on playback rate; its playing voices follow.
    void set_pitch(EmitterId e, double pitch);
    double gain(EmitterId e) const;
    double pitch(EmitterId e) const;
    /// Plays a sound on the emitter; VoiceId::none when dropped for want of a voice.
    /// Throws std::invalid_argument for an unknown sound or emitter.
    VoiceId play(EmitterId e, std::string_view sound, bool loop, int priority);
    /// Releases the emitter: its loops stop now, its one-shots play out, then it is gone.
    /// Its id is dead for the caller from now on.
    void free_emitter(EmitterId e);
    /// Emitters that still exist, released ones still playing out included.
    std::size_t emitter_count() const { return emitters_.size(); }

    // ---- game-wide ----

    /// True when any voice of the sound plays, on any emitter; throws for an unknown name.
    bool is_playing(std::string_view sound) const;
    /// True while that voice plays.
    bool is_playing(VoiceId v) const;
    /// Stops every voice of the sound; throws std::invalid_argument for an unknown name.
    void stop(std::string_view sound);
    /// Stops one voice; a voice that has already ended is ignored.
    void stop(VoiceId v);
    /// Stops every voice.
    void stop_all();
    /// Voices playing now.
    int voice_count() const { return int(voices_.size()); }
    int max_voices() const { return max_voices_; }

    /// Once per game step: reaps voices that ended, frees released emitters gone quiet.
    void update();
    /// How many updates have run.
    std::uint64_t steps() const { return steps_; }

    /// The recording (empty unless the mode is recording).
    const std::vector<AudioEvent>& events() const;
    /// Forgets the recording so far.
    void clear_events();

private:
    struct Sound {
        std::string name;
        double seconds;
    };
    struct EmitterState {
        double gain = 1;
        double pitch = 1;
        bool released = false;
    };
    struct Voice {
        VoiceId id;
        std::uint32_t sound;
        EmitterId emitter;
        bool loop;
        int priority;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    std::uint32_t sound_index(std::string_view name) const;
    void register_sound(std::string name, const PcmSound& pcm);
    void remember_sound(std::string name, double seconds);
    EmitterState& live_emitter(EmitterId e, const char* what);
    const EmitterState& live_emitter(EmitterId e, const char* what) const;
    void voices_of(EmitterId e);
    void cut(std::size_t voice_index);
    void forget_if_quiet(EmitterId e);
    void release_quietly(EmitterId e) noexcept;
    friend class Emitter;

    AudioMode mode_;
    int max_voices_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Sound> sounds_;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> sound_names_;
    std::unordered_map<std::uint32_t, EmitterState> emitters_;
    std::vector<Voice> voices_;
    std::vector<VoiceId> scratch_;
    std::uint32_t next_emitter_ = 1;
    std::uint64_t next_voice_ = 1;
    std::uint64_t steps_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

/// Owns one emitter of an Audio and releases it when it goes, so an object that holds one
/// as a member lets its sounds play out (and stops its loops) when the object goes. Safe
/// to destroy after its Audio: it then does nothing.
class Emitter {
public:
    /// Owns nothing until assigned.
    Emitter() = default;
    /// Creates an emitter on the audio.
    explicit Emitter(Audio& audio);
    ~Emitter();
    Emitter(Emitter&& o) noexcept;
    Emitter& operator=(Emitter&& o) noexcept;
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    /// True when this owns an emitter.
    explicit operator bool() const { return id_ != EmitterId::none; }
    EmitterId id() const { return id_; }

    // The Audio calls on the owned emitter; they throw std::logic_error when it owns none.
    double gain() const;
    double pitch() const;
    void set_gain(double gain);
    void set_pitch(double pitch);
    VoiceId play(std::string_view sound, bool loop = false, int priority = 0);

    /// Releases the emitter now (as the destructor would) and owns nothing after.
    void reset() noexcept;
    /// Gives up ownership without releasing: the emitter lives on in its Audio, playing, until
    /// someone calls free_emitter with the id returned.
    EmitterId detach() noexcept;

private:
    Audio& audio() const;

    Audio* audio_ = nullptr;
    std::weak_ptr<int> alive_;
    EmitterId id_ = EmitterId::none;
};

}  // namespace rt
