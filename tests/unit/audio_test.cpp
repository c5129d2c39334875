// Audio on the recording output: voice lifetimes by length and pitch, loops, game-wide
// queries, emitter release, priorities when voices run out, the recording itself, and the
// sound files that must load or be refused with their name in the message.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/sound_decode.h"

namespace {

using rt::Audio;
using rt::AudioEvent;
using rt::AudioMode;
using rt::EmitterId;
using rt::VoiceId;
using Kind = AudioEvent::Kind;

// 100 frames a step at this rate, so lengths in steps come out exact.
constexpr int rate = 6000;

// Registers steps * 100 * channels zero samples, so the length in frames stays steps * 100
// whatever the channel count. Silence is enough, since these tests look at voice state and events.
// A name can be added once per Audio; a second add throws.
void add_steps(Audio& a, const std::string& name, int steps, int channels = 1) {
    a.add_sound_pcm(name, std::vector<std::int16_t>(std::size_t(steps * 100 * channels)), rate,
                    channels);
}

// One update is one game step: it moves the playing voices on by 100 frames at pitch 1.
void run(Audio& a, int steps) {
    for (int i = 0; i < steps; ++i) a.update();
}

// Returns copies in recorded order, so an index into the result means the nth event of that kind,
// not the nth event overall.
std::vector<AudioEvent> of_kind(const Audio& a, Kind k) {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : a.events())
        if (e.kind == k) out.push_back(e);
    return out;
}

// ---- lifetimes ----

struct LengthCase {
    AudioMode mode;
    int length_steps;
    double pitch;
    // The update during which the voice ends: length over pitch, rounded up, and at least 1.
    int expected_steps;
};

class OneShotLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(OneShotLength, PlaysUntilItsLengthOverPitchHasPassed) {
    const LengthCase& c = GetParam();
    Audio a(c.mode);
    add_steps(a, "groan", c.length_steps);
    EmitterId e = a.create_emitter();
    a.set_pitch(e, c.pitch);
    VoiceId v = a.play(e, "groan", false, 0);
    ASSERT_NE(v, VoiceId::none);
    // Stops one update short of the end. Where one step is expected this runs no update at all, so
    // even a sound of length 0 must count as playing between its play call and the next update.
    run(a, c.expected_steps - 1);
    EXPECT_TRUE(a.is_playing("groan"));
    EXPECT_TRUE(a.is_playing(v));
    a.update();
    EXPECT_FALSE(a.is_playing("groan"));
    EXPECT_FALSE(a.is_playing(v));
    EXPECT_EQ(a.voice_count(), 0);
}

// The last row shows the rounding: 10 steps at pitch 3 are 1000 frames used up at 300 a step, so
// 100 are left after three updates and the fourth ends the voice. The silent rows hold that mode
// to the same lifetimes as the recording one.
INSTANTIATE_TEST_SUITE_P(
    Audio, OneShotLength,
    ::testing::Values(LengthCase{AudioMode::recording, 30, 1.0, 30},
                      LengthCase{AudioMode::recording, 30, 2.0, 15},
                      LengthCase{AudioMode::recording, 30, 0.5, 60},
                      LengthCase{AudioMode::recording, 1, 1.0, 1},
                      LengthCase{AudioMode::recording, 0, 1.0, 1},
                      LengthCase{AudioMode::silent, 30, 1.0, 30},
                      LengthCase{AudioMode::silent, 10, 3.0, 4}));

TEST(Audio, PitchChangedMidPlayChangesWhatRemains) {
    Audio a(AudioMode::recording);
    add_steps(a, "s", 60);
    EmitterId e = a.create_emitter();
    a.play(e, "s", false, 0);
    run(a, 30);
    a.set_pitch(e, 2.0);  // 30 steps of sound left, played twice as fast
    // These 14 updates use up 28 of the 30 steps left; the single update after the check takes the
    // last 2.
    run(a, 14);
    EXPECT_TRUE(a.is_playing("s"));
    a.update();
    EXPECT_FALSE(a.is_playing("s"));
}

TEST(Audio, LoopPlaysUntilStopped) {
    Audio a(AudioMode::recording);
    add_steps(a, "engine", 5);
    EmitterId e = a.create_emitter();
    VoiceId v = a.play(e, "engine", true, 1);
    // A hundred times the sound's length, so a loop treated as a one-shot would be long over.
    run(a, 500);
    EXPECT_TRUE(a.is_playing("engine"));
    a.stop("engine");
    EXPECT_FALSE(a.is_playing(v));
    EXPECT_FALSE(a.is_playing("engine"));
    // A voice cut short leaves a stop event, while finish is for one that ran out by itself. A
    // loop therefore gives one stop and no finish.
    ASSERT_EQ(of_kind(a, Kind::stop).size(), 1u);
    EXPECT_EQ(of_kind(a, Kind::stop)[0].voice, v);
    EXPECT_TRUE(of_kind(a, Kind::finish).empty());
}

// ---- game-wide ----

TEST(Audio, PlayingAndStoppingAreGameWide) {
    Audio a(AudioMode::recording);
    add_steps(a, "shot", 100);
    add_steps(a, "hum", 100);
    EmitterId e1 = a.create_emitter(), e2 = a.create_emitter();
    VoiceId first = a.play(e1, "shot", false, 0);
    VoiceId second = a.play(e2, "shot", false, 0);
    a.play(e2, "hum", true, 0);

    a.stop(first);
    EXPECT_FALSE(a.is_playing(first));
    EXPECT_TRUE(a.is_playing("shot")) << "the other emitter's voice still plays";
    // Puts a shot back on the first emitter, so that the stop by name below has to end voices on
    // two emitters at once.
    a.play(e1, "shot", false, 0);

    a.stop("shot");
    EXPECT_FALSE(a.is_playing("shot"));
    EXPECT_FALSE(a.is_playing(second));
    EXPECT_TRUE(a.is_playing("hum"));

    a.stop_all();
    EXPECT_FALSE(a.is_playing("hum"));
    EXPECT_EQ(a.voice_count(), 0);
    a.stop(second);  // already over: nothing happens
    // Stopping voices, even all of them, leaves their emitters in place and usable.
    EXPECT_TRUE(a.has_emitter(e1));
    EXPECT_TRUE(a.has_emitter(e2));
}

TEST(Audio, RecordsPlaysWithTheEmitterStateAndEachChangeOnce) {
    Audio a(AudioMode::recording);
    add_steps(a, "saw", 10);
    EmitterId e = a.create_emitter();
    // Moves the clock to step 1 so that the step numbers checked below differ from the starting 0.
    a.update();
    // Only the first pass changes anything; the repeats set the values already held and must leave
    // no event.
    for (int i = 0; i < 3; ++i) {  // game code sets the gain every step
        a.set_gain(e, 0.5);
        a.set_pitch(e, 1.5);
    }
    VoiceId v = a.play(e, "saw", true, 3);
    a.update();
    // Held at 0 rather than refused. It is recorded because 0 differs from the 0.5 held before,
    // and at step 2 because two updates have run.
    a.set_gain(e, -2);

    const auto& ev = a.events();
    // The expected order is gain, pitch, play, gain. This is an assert because the lines below
    // index up to ev[3]; the updates add no events of their own.
    ASSERT_EQ(ev.size(), 4u) << ::testing::PrintToString(ev);
    EXPECT_EQ(ev[0].kind, Kind::gain);
    EXPECT_EQ(ev[0].gain, 0.5);
    EXPECT_EQ(ev[1].kind, Kind::pitch);
    EXPECT_EQ(ev[1].pitch, 1.5);
    EXPECT_EQ(ev[2].kind, Kind::play);
    EXPECT_EQ(ev[2].sound, "saw");
    EXPECT_EQ(ev[2].emitter, e);
    EXPECT_EQ(ev[2].voice, v);
    EXPECT_TRUE(ev[2].loop);
    EXPECT_EQ(ev[2].priority, 3);
    EXPECT_EQ(ev[2].gain, 0.5);
    EXPECT_EQ(ev[2].pitch, 1.5);
    EXPECT_EQ(ev[2].step, 1u);
    EXPECT_EQ(ev[3].kind, Kind::gain);
    EXPECT_EQ(ev[3].gain, 0.0) << "a negative gain is silence";
    EXPECT_EQ(ev[3].step, 2u);
    EXPECT_EQ(a.gain(e), 0.0);

    a.clear_events();
    EXPECT_TRUE(a.events().empty());
    EXPECT_TRUE(Audio(AudioMode::silent).events().empty());
}

// ---- release ----

TEST(Audio, ReleaseLetsOneShotsFinishStopsLoopsThenFrees) {
    Audio a(AudioMode::recording);
    add_steps(a, "pickup", 20);
    add_steps(a, "engine", 5);
    EmitterId e = a.create_emitter();
    a.play(e, "pickup", false, 0);
    VoiceId loop = a.play(e, "engine", true, 0);
    run(a, 5);

    a.free_emitter(e);
    // The id is dead to callers at once, although emitter_count still includes the emitter while
    // its one-shot plays.
    EXPECT_FALSE(a.has_emitter(e));
    EXPECT_FALSE(a.is_playing("engine"));
    EXPECT_TRUE(a.is_playing("pickup"));
    EXPECT_EQ(a.emitter_count(), 1u) << "kept until the one-shot ends";
    ASSERT_EQ(of_kind(a, Kind::stop).size(), 1u);
    EXPECT_EQ(of_kind(a, Kind::stop)[0].voice, loop);
    // A released id is treated like an unknown one, so a second release throws as well.
    EXPECT_THROW(a.play(e, "pickup", false, 0), std::invalid_argument);
    EXPECT_THROW(a.set_gain(e, 1), std::invalid_argument);
    EXPECT_THROW(a.free_emitter(e), std::invalid_argument);

    // The pickup sound had 20 steps and 5 have passed, so it must survive 14 more and end on the
    // next.
    run(a, 14);
    EXPECT_TRUE(a.is_playing("pickup"));
    a.update();
    EXPECT_FALSE(a.is_playing("pickup"));
    EXPECT_EQ(a.emitter_count(), 0u);

    EmitterId quiet = a.create_emitter();
    a.free_emitter(quiet);
    EXPECT_EQ(a.emitter_count(), 0u) << "an emitter with nothing playing goes at once";
}

TEST(Audio, EmitterOwnerReleasesWhenItGoes) {
    Audio a(AudioMode::recording);
    add_steps(a, "pickup", 10);
    add_steps(a, "engine", 5);
    {
        rt::Emitter owner(a);
        owner.set_gain(0.25);
        EXPECT_EQ(owner.gain(), 0.25);
        owner.play("pickup");
        owner.play("engine", true, 1);
        // Moving hands over the same emitter: the count stays at 1, and the source is left empty,
        // tests false and throws on play. When the block ends, the release comes from `moved`
        // alone.
        rt::Emitter moved = std::move(owner);
        EXPECT_FALSE(owner);
        EXPECT_THROW(owner.play("pickup"), std::logic_error);
        EXPECT_EQ(a.emitter_count(), 1u);
    }
    EXPECT_FALSE(a.is_playing("engine"));
    EXPECT_TRUE(a.is_playing("pickup"));
    // No update ran inside the block, so the one-shot still has its full 10 steps to go before the
    // emitter can be freed.
    run(a, 10);
    EXPECT_EQ(a.emitter_count(), 0u);

    rt::Emitter kept(a);
    // Detaching gives up ownership without releasing, so the emitter stays until someone frees it
    // by id.
    EmitterId id = kept.detach();
    // The owner takes a second emitter, and the reset frees that one at once because nothing plays
    // on it. The one left in the count is the detached emitter.
    kept = rt::Emitter(a);
    kept.reset();
    EXPECT_TRUE(a.has_emitter(id)) << "a detached emitter outlives its owner";
    EXPECT_EQ(a.emitter_count(), 1u);
}

TEST(Audio, EmitterOwnerOutlivingItsAudioDoesNothing) {
    auto a = std::make_unique<Audio>(AudioMode::recording);
    add_steps(*a, "engine", 5);
    rt::Emitter owner(*a);
    owner.play("engine", true, 0);
    // The Audio goes first on purpose: the owner must notice this, refuse to play, and not touch
    // the dead Audio in its destructor.
    a.reset();
    EXPECT_THROW(owner.play("engine"), std::logic_error);
}  // owner's destructor runs here, after its Audio

// ---- priorities ----

struct EvictionCase {
    const char* what;
    std::vector<int> playing;  // priorities of the voices filling every slot, oldest first
    int incoming;
    int victim;  // index into playing, or -1 when the new sound is dropped
};

TEST(Audio, WhenVoicesRunOutTheLowestPriorityGivesWay) {
    // The victim is the oldest voice among those of lowest priority, and it yields if that
    // priority is not above the newcomer's. In the first row the lowest is 0 at index 1, below the
    // incoming 1. In the last row the lowest is 2, above the incoming 1, so the newcomer is
    // dropped.
    const EvictionCase cases[] = {
        {"lower priority gives way", {2, 0, 1}, 1, 1},
        {"equal priority is enough", {1, 1, 2}, 1, 0},
        {"oldest of the lowest goes", {3, 0, 0}, 5, 1},
        {"every voice higher: dropped", {2, 3, 2}, 1, -1},
    };
    for (const EvictionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument caps the voices at the number of old ones, so the next play finds
        // every slot taken.
        Audio a(AudioMode::recording, int(c.playing.size()));
        EmitterId e = a.create_emitter();
        add_steps(a, "new", 100);
        for (std::size_t i = 0; i < c.playing.size(); ++i) {
            // Each old voice has its own sound name, so that asking by name tells which one gave
            // way. No update runs, so none can end by itself.
            add_steps(a, "old" + std::to_string(i), 100);
            ASSERT_NE(a.play(e, "old" + std::to_string(i), false, c.playing[i]), VoiceId::none);
        }
        VoiceId v = a.play(e, "new", false, c.incoming);
        EXPECT_EQ(v != VoiceId::none, c.victim >= 0);
        EXPECT_EQ(a.is_playing("new"), c.victim >= 0);
        for (std::size_t i = 0; i < c.playing.size(); ++i)
            EXPECT_EQ(a.is_playing("old" + std::to_string(i)), int(i) != c.victim) << "old" << i;
        // The count is the same either way: the newcomer replaces one voice or gets no slot.
        EXPECT_EQ(a.voice_count(), int(c.playing.size()));
        // A drop event stands for a refused newcomer; an evicted voice does not count as one.
        EXPECT_EQ(of_kind(a, Kind::drop).size(), c.victim < 0 ? 1u : 0u);
    }
}

TEST(Audio, EvictingTheLastSoundOfAReleasedEmitterFreesIt) {
    Audio a(AudioMode::recording, 1);
    add_steps(a, "s", 100);
    EmitterId gone = a.create_emitter(), e = a.create_emitter();
    a.play(gone, "s", false, 0);
    a.free_emitter(gone);
    // The released emitter is still held by its playing one-shot.
    ASSERT_EQ(a.emitter_count(), 2u);
    // With a single slot and equal priorities, this play evicts the released emitter's last voice,
    // which must free that emitter just as a natural end would.
    a.play(e, "s", false, 0);
    EXPECT_EQ(a.emitter_count(), 1u);
}

// ---- programming errors ----

TEST(Audio, UnknownNamesAndEmittersThrow) {
    Audio a(AudioMode::recording);
    add_steps(a, "known", 10);
    EmitterId e = a.create_emitter();
    // Caught by hand because the message matters here: it must name the sound that was asked for.
    try {
        a.play(e, "zombie9snd", false, 0);
        FAIL() << "no throw";
    } catch (const std::invalid_argument& ex) {
        EXPECT_NE(std::string(ex.what()).find("zombie9snd"), std::string::npos) << ex.what();
    }
    // An unknown name is an error, not simply "not playing", so a misspelt sound cannot pass
    // unnoticed.
    EXPECT_THROW(a.is_playing("nope"), std::invalid_argument);
    EXPECT_THROW(a.stop("nope"), std::invalid_argument);
    EXPECT_THROW(a.play(EmitterId{999}, "known", false, 0), std::invalid_argument);
    EXPECT_THROW(a.play(EmitterId::none, "known", false, 0), std::invalid_argument);
    EXPECT_THROW(add_steps(a, "known", 5), std::invalid_argument);
    // Three samples over two channels do not make whole frames, so the sound is refused, and the
    // check below shows that its name was not registered.
    EXPECT_THROW(a.add_sound_pcm("odd", std::vector<std::int16_t>(3), rate, 2),
                 std::invalid_argument);
    EXPECT_THROW(a.add_sound_pcm("surround", {}, rate, 6), std::invalid_argument);
    EXPECT_FALSE(a.has_sound("odd"));
    EXPECT_TRUE(a.has_sound("known"));
    EXPECT_EQ(a.voice_count(), 0);
}

// ---- files ----

class SoundFiles : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test gets its own folder; the random
    // name keeps parallel runs apart.
    SoundFiles() {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("shambler-audio-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    ~SoundFiles() override {
        // The overload taking an error code does not throw when a file cannot be removed, which
        // matters in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        std::filesystem::path p = dir_ / name;
        // Binary mode keeps the bytes as given. The temporary stream closes at the end of this
        // statement, so the file is complete before its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    // A canonical PCM WAV of the given sample width around raw sample bytes.
    static std::string wav(int bits, int channels, int hz, const std::string& data) {
        // WAV numbers are stored low byte first; each conversion to char keeps the lowest 8 bits
        // of the shifted value.
        auto u32 = [](std::uint32_t v) {
            return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        };
        auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
        // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4.
        int block = channels * bits / 8;
        // The header is 44 bytes, and the RIFF size leaves out the first 8, hence 36 plus the
        // data. The format chunk has a 16-byte body and starts with tag 1, plain PCM.
        return "RIFF" + u32(std::uint32_t(36 + data.size())) + "WAVE" + "fmt " + u32(16) +
               u16(1) + u16(std::uint16_t(channels)) + u32(std::uint32_t(hz)) +
               u32(std::uint32_t(hz * block)) + u16(std::uint16_t(block)) +
               u16(std::uint16_t(bits)) + "data" + u32(std::uint32_t(data.size())) + data;
    }

    std::filesystem::path dir_;
};

TEST_F(SoundFiles, WavDecodesToSixteenBitSamples) {
    const std::int16_t stereo[] = {100, -100, 32767, -32768, 0, 7};
    std::string raw(reinterpret_cast<const char*>(stereo), sizeof stereo);
    rt::PcmSound pcm = rt::decode_sound_file(write("fx.wav", wav(16, 2, 22050, raw)));
    EXPECT_EQ(pcm.format.rate, 22050);
    EXPECT_EQ(pcm.format.channels, 2);
    // Six samples over two channels are three frames.
    EXPECT_EQ(pcm.format.frames, 3u);
    EXPECT_EQ(pcm.samples, std::vector<std::int16_t>(std::begin(stereo), std::end(stereo)));

    // 8-bit is unsigned around 128; it comes out as signed 16-bit around 0.
    std::string u8("\x80\xff\x00", 3);
    rt::PcmSound low = rt::decode_sound_file(write("u8.wav", wav(8, 1, 8000, u8)));
    ASSERT_EQ(low.samples.size(), 3u);
    EXPECT_EQ(low.samples[0], 0);
    // 255 lies 127 above the middle, about 32512 when scaled by 256, and 0 lies 128 below it,
    // about -32768. The loose bounds leave room for a slightly different scaling.
    EXPECT_GT(low.samples[1], 32000);
    EXPECT_LT(low.samples[2], -32000);

    Audio a(AudioMode::recording);
    a.add_sound("fx", dir_ / "fx.wav");
    // Sound length is in seconds, not steps: frames over the file's own rate.
    EXPECT_DOUBLE_EQ(a.sound_length("fx"), 3.0 / 22050);
}

// Only long WAVs of plain 16-bit samples play as they are read; chunks other than the
// format and the samples are stepped over, and samples the file does not hold are not
// counted.
TEST_F(SoundFiles, LongPlainWavsPlayFromTheirFiles) {
    // 1,200,000 bytes, which is 300,000 frames of 16-bit stereo.
    std::string samples(600000 * 2, '\0');
    // The pattern repeats every 251 bytes, an odd number, so a read starting a few bytes off would
    // not match.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = char(i * 7 % 251);
    std::string with_list = wav(16, 2, 44100, samples);
    // Offset 36 is the end of the format chunk (12 + 8 + 16), so the extra chunk sits before the
    // samples. Its 5-byte body is odd and needs a padding byte, which a reader must skip to find
    // the next chunk.
    with_list.insert(36, "LIST" + std::string{5, 0, 0, 0} + "abcde" + std::string(1, '\0'));
    const auto plain = write("long.wav", with_list);
    EXPECT_TRUE(rt::plays_from_file(plain));
    EXPECT_FALSE(rt::plays_from_file(write("short.wav", wav(16, 2, 44100, samples.substr(0, 4000)))));
    // As many bytes as the long file, so it is the 8-bit width that rules it out, not the length.
    EXPECT_FALSE(rt::plays_from_file(write("low.wav", wav(8, 1, 44100, samples))));
    rt::SoundStream stream(plain);
    EXPECT_EQ(stream.format().frames, 300000u);
    std::vector<std::int16_t> piece(2 * 1000);
    // Reads are counted in frames: 1000 stereo frames fill 2000 samples, the 4000 bytes compared
    // below.
    ASSERT_EQ(stream.read(piece.data(), 1000), 1000u);
    EXPECT_EQ(0, std::memcmp(piece.data(), samples.data(), 4000));

    // The samples chunk says more than the file holds: the stream ends where the file does.
    std::string cut = wav(16, 1, 8000, samples).substr(0, 44 + 3001);
    rt::SoundStream short_stream(write("cut_long.wav", cut));
    // Behind the 44-byte header stand 3001 bytes: 1500 whole samples and an odd byte that is not
    // counted.
    EXPECT_EQ(short_stream.format().frames, 1500u);
    std::vector<std::int16_t> all(4000);
    // Asking for more than is left gives a short count, and the next read gives 0, which marks the
    // end.
    EXPECT_EQ(short_stream.read(all.data(), 4000), 1500u);
    EXPECT_EQ(short_stream.read(all.data(), 4000), 0u);
    // Decoding whole accepts 8-bit files, but streaming refuses them.
    EXPECT_THROW(rt::SoundStream(write("low_stream.wav", wav(8, 1, 8000, samples))), std::runtime_error);
}

TEST_F(SoundFiles, UndecodableFilesThrowNamingTheFile) {
    // The cut file ends at byte 30, inside its format chunk. The last two carry a misleading name
    // or signature: an Ogg mark followed by junk, and RIFF bytes under an .ogg name.
    const std::pair<const char*, std::string> bad[] = {
        {"empty.wav", ""},
        {"text.wav", "this is not a sound at all"},
        {"cut.wav", wav(16, 1, 8000, "\1\2\3\4").substr(0, 30)},
        {"fake.ogg", "OggS" + std::string(200, '\x11')},
        {"wav_as.ogg", "RIFF1234WAVEjunk"},
    };
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        std::filesystem::path p = write(name, bytes);
        Audio a(AudioMode::recording);
        try {
            a.add_sound("x", p);
            // Unlike FAIL, this does not leave the test, so the remaining files are still tried.
            ADD_FAILURE() << "no throw";
        } catch (const std::runtime_error& ex) {
            EXPECT_NE(std::string(ex.what()).find(p.string()), std::string::npos) << ex.what();
        }
        // A failed load must not leave a half-registered name behind.
        EXPECT_FALSE(a.has_sound("x"));
    }
    Audio a(AudioMode::recording);
    EXPECT_THROW(a.add_sound("x", dir_ / "missing.ogg"), std::runtime_error);
}

// Music and the long ambience loops stream from their files: read in pieces (and again
// after a rewind) each is the same sound as decoded whole. Short effects are decoded whole.
TEST(SoundStream, PiecesAndARewindGiveTheWholeDecode) {
    const std::filesystem::path assets(SHAMBLER_ASSET_DIR);
    for (const auto& file : {assets / "music" / "musicmenusnd.ogg", assets / "sounds" / "cityambsnd.wav"}) {
        ASSERT_TRUE(rt::plays_from_file(file)) << file;
        rt::PcmSound whole = rt::decode_sound_file(file);
        rt::SoundStream stream(file);
        EXPECT_EQ(stream.format().rate, whole.format.rate) << file;
        EXPECT_EQ(stream.format().channels, whole.format.channels) << file;
        EXPECT_EQ(stream.format().frames, whole.format.frames) << file;
        const std::size_t ch = std::size_t(whole.format.channels);
        // The second pass reads again after the rewind and must give the same samples from the
        // start.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::int16_t> read, piece(7919 * ch);  // a piece that divides nothing
            // The last piece is usually short, so just the n * ch samples read are appended; the
            // rest of the buffer still holds the piece before. A read of 0 frames ends the loop.
            while (std::size_t n = stream.read(piece.data(), 7919))
                read.insert(read.end(), piece.begin(), piece.begin() + std::ptrdiff_t(n * ch));
            EXPECT_EQ(read.size(), whole.samples.size()) << file << " pass " << pass;
            // Compared inside EXPECT_TRUE so that a mismatch reports the file and the pass without
            // printing samples.
            EXPECT_TRUE(read == whole.samples) << file << " pass " << pass;
            stream.rewind();
        }
    }
    EXPECT_FALSE(rt::plays_from_file(assets / "sounds" / "pickupsnd.wav"));
    // A file that is no sound at all gets a plain false from both queries, not an exception.
    EXPECT_FALSE(rt::is_ogg_file(assets / "manifest.txt"));
    EXPECT_FALSE(rt::plays_from_file(assets / "manifest.txt"));
}

}  // namespace
