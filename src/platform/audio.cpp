// The books of Audio: which sounds exist, which emitters live (or are playing out after
// their release), which voices play, and who gives way when the voices run out. The
// backend is told only what to sound; it reports back which voices ended.
#include "platform/audio.h"

#include <cstdio>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/audio_backend.h"
#include "platform/sound_decode.h"

namespace rt {

namespace {

const char* kind_name(AudioEvent::Kind k) {
    switch (k) {
    case AudioEvent::Kind::play: return "play";
    case AudioEvent::Kind::drop: return "drop";
    case AudioEvent::Kind::stop: return "stop";
    case AudioEvent::Kind::finish: return "finish";
    case AudioEvent::Kind::gain: return "gain";
    case AudioEvent::Kind::pitch: return "pitch";
    case AudioEvent::Kind::release: return "release";
    }
    return "?";
}

std::string emitter_text(EmitterId e) { return std::to_string(std::uint32_t(e)); }

}  // namespace

// Gives one line without a line end, with only the fields that matter for the kind. A gain change
// reads "step 12 gain of 3 = 0.5", the release of the same emitter "step 12 release 3".
std::string to_text(const AudioEvent& e) {
    std::ostringstream os;
    os << "step " << e.step << ' ' << kind_name(e.kind);
    switch (e.kind) {
    case AudioEvent::Kind::play:
    case AudioEvent::Kind::drop:
        os << ' ' << e.sound << " on " << emitter_text(e.emitter)
           << (e.loop ? " looped" : " once") << " prio " << e.priority << " gain " << e.gain
           << " pitch " << e.pitch;
        break;
    case AudioEvent::Kind::stop:
    case AudioEvent::Kind::finish:
        os << ' ' << e.sound << " on " << emitter_text(e.emitter);
        break;
    case AudioEvent::Kind::gain:
        os << " of " << emitter_text(e.emitter) << " = " << e.gain;
        break;
    case AudioEvent::Kind::pitch:
        os << " of " << emitter_text(e.emitter) << " = " << e.pitch;
        break;
    case AudioEvent::Kind::release: os << ' ' << emitter_text(e.emitter); break;
    }
    return os.str();
}

std::ostream& operator<<(std::ostream& os, const AudioEvent& e) { return os << to_text(e); }

// ---- Audio ----

Audio::Audio(AudioMode mode, int max_voices) : mode_(mode) {
    // play needs at least one voice to pick a victim from; with a limit of 0 it would index an
    // empty list.
    if (max_voices < 1) throw std::invalid_argument("Audio: max_voices must be at least 1");
    switch (mode) {
    case AudioMode::device: {
        std::string why;
        backend_ = open_openal_backend(max_voices, why);
        if (!backend_) {
            // A device that does not open is no error for the caller: the reason goes to stderr,
            // and a backend without a log takes over. The mode then reads silent, while emitters
            // and voices are booked as usual.
            std::fprintf(stderr, "audio: %s; sound is off\n", why.c_str());
            backend_ = make_recording_backend(false);
            mode_ = AudioMode::silent;
        }
        break;
    }
    case AudioMode::recording: backend_ = make_recording_backend(true); break;
    case AudioMode::silent: backend_ = make_recording_backend(false); break;
    }
    // The backend may offer fewer voices than were asked for, so the smaller number is the limit
    // that play enforces.
    max_voices_ = std::min(max_voices, backend_->capacity());
}

Audio::~Audio() = default;

void Audio::add_sound(std::string name, const std::filesystem::path& file) {
    add_sound(std::move(name), file, prepare_sound(file));
}

// Reads the file but registers nothing; the result takes effect only when it is handed to
// add_sound.
PreparedSound Audio::prepare_sound(const std::filesystem::path& file) const {
    PreparedSound pre;
    // Music and long loops play from their files as they are read: minutes of music decoded
    // would be tens of MB, the ambience a few.
    pre.stream = backend_->wants_samples() && plays_from_file(file);
    // The stream is opened here just to learn the format, from which the length is computed, and
    // is closed again at once. Without a need for samples the last branch probes the format only,
    // so lengths are known in every mode.
    if (pre.stream) pre.pcm.format = SoundStream(file).format();
    else if (backend_->wants_samples()) pre.pcm = decode_sound_file(file);
    else pre.pcm.format = probe_sound_file(file);
    return pre;
}

void Audio::add_sound(std::string name, const std::filesystem::path& file, PreparedSound pre) {
    // Checked before the backend hears of the sound, so a refused duplicate leaves both the
    // backend and the books unchanged.
    if (has_sound(name)) throw std::invalid_argument("Audio: sound '" + name + "' added twice");
    if (pre.stream) {
        const double seconds = pre.pcm.format.seconds();
        backend_->add_stream(name, file, seconds);
        remember_sound(std::move(name), seconds);
    } else {
        register_sound(std::move(name), pre.pcm);
    }
}

void Audio::add_sound_pcm(std::string name, std::vector<std::int16_t> samples, int rate,
                          int channels) {
    if (has_sound(name)) throw std::invalid_argument("Audio: sound '" + name + "' added twice");
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("Audio: sound '" + name + "' must be mono or stereo");
    if (rate <= 0) throw std::invalid_argument("Audio: sound '" + name + "' has no sample rate");
    if (samples.size() % std::size_t(channels) != 0)
        throw std::invalid_argument("Audio: sound '" + name + "' ends in a partial frame");
    PcmSound pcm;
    // The samples of all channels are counted together, so frames are samples divided by channels:
    // 88200 stereo samples are 44100 frames, one second at a rate of 44100. The size must be read
    // before the vector is moved away below.
    pcm.format = {rate, channels, samples.size() / std::size_t(channels)};
    pcm.samples = std::move(samples);
    register_sound(std::move(name), pcm);
}

void Audio::register_sound(std::string name, const PcmSound& pcm) {
    const double seconds = pcm.format.seconds();
    // The samples belong to the caller and may be gone after this call, so the backend has to take
    // what it needs from the pointer now. It gets null when it wants no samples.
    backend_->add_sound(name, backend_->wants_samples() ? &pcm : nullptr, seconds);
    remember_sound(std::move(name), seconds);
}

void Audio::remember_sound(std::string name, double seconds) {
    // The index is the list's size before the push, so it points at the entry added next.
    // VoiceStart passes this same number to the backend, so both must learn of the sounds in the
    // same order. The map copies the name before the list takes it by move.
    sound_names_.emplace(name, std::uint32_t(sounds_.size()));
    sounds_.push_back({std::move(name), seconds});
}

bool Audio::has_sound(std::string_view name) const { return sound_names_.contains(name); }

double Audio::sound_length(std::string_view name) const {
    return sounds_[sound_index(name)].seconds;
}

// Every lookup by name comes through here, so a misspelt sound throws even from is_playing and
// stop instead of counting as silent.
std::uint32_t Audio::sound_index(std::string_view name) const {
    auto it = sound_names_.find(name);
    if (it == sound_names_.end())
        throw std::invalid_argument("Audio: unknown sound '" + std::string(name) + "'");
    return it->second;
}

EmitterId Audio::create_emitter() {
    EmitterId id{next_emitter_++};
    emitters_.emplace(std::uint32_t(id), EmitterState{});
    return id;
}

// A released emitter can stay in the map while its last sounds play out, but it no longer counts
// as existing.
bool Audio::has_emitter(EmitterId e) const {
    auto it = emitters_.find(std::uint32_t(e));
    return it != emitters_.end() && !it->second.released;
}

// Refuses released emitters as well as unknown ones, so nothing can be started or changed on an
// emitter that is only playing out. The parameter what names the calling method in the message.
Audio::EmitterState& Audio::live_emitter(EmitterId e, const char* what) {
    auto it = emitters_.find(std::uint32_t(e));
    if (it == emitters_.end() || it->second.released)
        throw std::invalid_argument(std::string("Audio::") + what + ": emitter " +
                                    emitter_text(e) + " is not live");
    return it->second;
}

const Audio::EmitterState& Audio::live_emitter(EmitterId e, const char* what) const {
    return const_cast<Audio*>(this)->live_emitter(e, what);
}

// Leaves the result in scratch_, which update also uses, so it must be consumed before either runs
// again.
void Audio::voices_of(EmitterId e) {
    scratch_.clear();
    for (const Voice& v : voices_)
        if (v.emitter == e) scratch_.push_back(v.id);
}

void Audio::set_gain(EmitterId e, double gain) {
    EmitterState& em = live_emitter(e, "set_gain");
    // Adjusted before the comparison, so the stored value, the one gain() returns and the one the
    // backend gets are the same.
    gain = playback_gain(gain);
    if (em.gain == gain) return;
    em.gain = gain;
    // Voices already sounding are changed through this list; later ones take the stored gain when
    // play starts them.
    voices_of(e);
    backend_->set_gain(e, gain, scratch_);
}

void Audio::set_pitch(EmitterId e, double pitch) {
    EmitterState& em = live_emitter(e, "set_pitch");
    if (em.pitch == pitch) return;
    em.pitch = pitch;
    voices_of(e);
    backend_->set_pitch(e, pitch, scratch_);
}

double Audio::gain(EmitterId e) const { return live_emitter(e, "gain").gain; }

double Audio::pitch(EmitterId e) const { return live_emitter(e, "pitch").pitch; }

VoiceId Audio::play(EmitterId e, std::string_view sound, bool loop, int priority) {
    const EmitterState& em = live_emitter(e, "play");
    // An unknown sound throws here, before any voice is cut. The voice id stays none until a place
    // is certain.
    VoiceStart start{VoiceId::none, sound_index(sound), e, loop, priority, em.gain, em.pitch};
    if (voices_.size() >= std::size_t(max_voices_)) {
        // The victim is the lowest priority; among equals the oldest, which has played most.
        std::size_t victim = 0;
        // voices_ is kept in starting order and the comparison is strict, so the first of equals
        // wins. With priorities 5, 3, 3 the victim is index 1: a new sound of priority 3 replaces
        // it, one of priority 2 is dropped.
        for (std::size_t i = 1; i < voices_.size(); ++i)
            if (voices_[i].priority < voices_[victim].priority) victim = i;
        if (priority < voices_[victim].priority) {
            backend_->dropped(start);
            return VoiceId::none;
        }
        // Cutting may erase the victim's emitter if that was released, but not e, which was just
        // found live.
        cut(victim);
    }
    start.voice = VoiceId{next_voice_++};
    voices_.push_back({start.voice, start.sound, e, loop, priority});
    backend_->start(start);
    return start.voice;
}

void Audio::free_emitter(EmitterId e) {
    // Marked first, so that cutting the last loop below can already erase the emitter's entry.
    live_emitter(e, "free_emitter").released = true;
    backend_->released(e);
    // A loop would never end by itself, so it is cut; one-shot sounds play to their end. The index
    // runs backwards because cut erases, which shifts only entries already visited.
    for (std::size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].emitter == e && voices_[i].loop) cut(i);
    // Covers an emitter that had no loop to cut; if a cut has already erased the entry, this does
    // nothing.
    forget_if_quiet(e);
}

// Unlike free_emitter, ignores an emitter that is no longer live, and lets no exception out, so
// destructors can call it.
void Audio::release_quietly(EmitterId e) noexcept {
    try {
        if (has_emitter(e)) free_emitter(e);
    } catch (...) {
        // Only reachable on allocation failure; an emitter left over is better than a throw
        // out of a destructor.
    }
}

void Audio::cut(std::size_t i) {
    // A copy, because the erase below would leave a reference pointing at the next voice. The
    // voice must be off the list before forget_if_quiet looks for remaining ones.
    const Voice v = voices_[i];
    voices_.erase(voices_.begin() + std::ptrdiff_t(i));
    backend_->stop(v.id);
    forget_if_quiet(v.emitter);
}

// Erases an emitter only when it is both released and without voices. Every path that removes a
// voice ends here, or the entries of released emitters would pile up.
void Audio::forget_if_quiet(EmitterId e) {
    auto it = emitters_.find(std::uint32_t(e));
    if (it == emitters_.end() || !it->second.released) return;
    for (const Voice& v : voices_)
        if (v.emitter == e) return;
    emitters_.erase(it);
}

bool Audio::is_playing(std::string_view sound) const {
    const std::uint32_t s = sound_index(sound);
    for (const Voice& v : voices_)
        if (v.sound == s) return true;
    return false;
}

bool Audio::is_playing(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return true;
    return false;
}

void Audio::stop(std::string_view sound) {
    const std::uint32_t s = sound_index(sound);
    for (std::size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].sound == s) cut(i);
}

void Audio::stop(VoiceId id) {
    // Returns at the first match: ids are unique, and the index is no longer valid after the
    // erase.
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == id) return cut(i);
}

void Audio::stop_all() {
    for (std::size_t i = voices_.size(); i-- > 0;) cut(i);
}

// Takes off the books the voices that the backend reports as ended. They stopped by themselves, so
// stop is not called for them, and an id no longer on the list is passed over.
void Audio::update() {
    scratch_.clear();
    backend_->update(scratch_);
    for (VoiceId id : scratch_) {
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            if (voices_[i].id != id) continue;
            EmitterId e = voices_[i].emitter;
            voices_.erase(voices_.begin() + std::ptrdiff_t(i));
            forget_if_quiet(e);
            break;
        }
    }
    ++steps_;
}

const std::vector<AudioEvent>& Audio::events() const {
    // The method returns a reference, so a backend without a log needs an empty list that outlives
    // the call.
    static const std::vector<AudioEvent> none;
    const std::vector<AudioEvent>* log = backend_->events();
    return log ? *log : none;
}

void Audio::clear_events() { backend_->clear_events(); }

// ---- Emitter ----

Emitter::Emitter(Audio& audio)
    : audio_(&audio), alive_(audio.alive_), id_(audio.create_emitter()) {}

Emitter::~Emitter() { reset(); }

Emitter::Emitter(Emitter&& o) noexcept
    : audio_(o.audio_), alive_(std::move(o.alive_)), id_(o.id_) {
    // The source gives up its id, so the emitter is released once, by the new owner.
    o.audio_ = nullptr;
    o.id_ = EmitterId::none;
}

Emitter& Emitter::operator=(Emitter&& o) noexcept {
    if (this != &o) {
        // Frees the emitter held so far before taking the other's. The self check above keeps a
        // move onto itself from releasing its own emitter.
        reset();
        audio_ = o.audio_;
        alive_ = std::move(o.alive_);
        id_ = o.id_;
        o.audio_ = nullptr;
        o.id_ = EmitterId::none;
    }
    return *this;
}

void Emitter::reset() noexcept {
    // alive_ expires with the Audio, after which audio_ must not be followed; an Emitter may
    // therefore outlive its Audio, and then it only clears itself.
    if (id_ != EmitterId::none && !alive_.expired()) audio_->release_quietly(id_);
    detach();
}

// Hands the id out without freeing the emitter, so the caller takes over the duty to call
// free_emitter.
EmitterId Emitter::detach() noexcept {
    EmitterId id = id_;
    id_ = EmitterId::none;
    audio_ = nullptr;
    alive_.reset();
    return id;
}

// The gateway for all the calls below: an Emitter that is empty, moved from or older than its
// Audio's end throws logic_error here instead of following a stale pointer.
Audio& Emitter::audio() const {
    if (id_ == EmitterId::none) throw std::logic_error("Emitter: owns no emitter");
    if (alive_.expired()) throw std::logic_error("Emitter: its Audio is gone");
    return *audio_;
}

double Emitter::gain() const { return audio().gain(id_); }
double Emitter::pitch() const { return audio().pitch(id_); }
void Emitter::set_gain(double gain) { audio().set_gain(id_, gain); }
void Emitter::set_pitch(double pitch) { audio().set_pitch(id_, pitch); }
VoiceId Emitter::play(std::string_view sound, bool loop, int priority) {
    return audio().play(id_, sound, loop, priority);
}

}  // namespace rt
