// Bakes one piece of music: an ABC score goes through abc2midi to MIDI, through fluidsynth with
// a General MIDI sound font to a WAV, and through sox to Ogg Vorbis.
//
// The piece's length is read from the MIDI file (end of the last track, snapped to a whole bar
// when it falls within an eighth of one), so a score states its length simply by its bars. A
// loop is cut at exactly that length and the release and reverb that ring on past the end are
// mixed into its start, so the seam is inaudible when the game loops it. A piece played once
// keeps its ringing end instead.
//
// usage: shambler-musicbake --abc2midi P --fluidsynth P --sox P --soundfont SF2
//                           [--once] [--gain G] SCORE.abc OUT.ogg WORKDIR
#include "bake.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Seconds rendered past the end of a piece for the notes' release and the reverb.
constexpr double tail_seconds = 4.0;

struct MidiTiming {
    int division = 480;                               // ticks per quarter note
    std::vector<std::pair<uint64_t, uint32_t>> tempo;  // (tick, microseconds per quarter)
    uint64_t bar_ticks = 0;                           // from the first time signature; 0 if none
    uint64_t end_tick = 0;                            // the latest end of track

    double seconds_at(uint64_t tick) const {
        double s = 0;
        uint64_t at = 0;
        uint32_t us = 500000;
        for (auto [t, u] : tempo) {
            if (t >= tick) break;
            s += double(t - at) * us / 1e6 / division;
            at = t;
            us = u;
        }
        return s + double(tick - at) * us / 1e6 / division;
    }
    uint32_t last_tempo() const { return tempo.empty() ? 500000 : tempo.back().second; }
};

uint32_t be(const std::string& d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | uint8_t(d.at(at + i));
    return v;
}

uint64_t varlen(const std::string& d, size_t& at, size_t end) {
    uint64_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end) bake::fail("MIDI: truncated variable-length number");
        uint8_t b = uint8_t(d[at++]);
        v = (v << 7) | (b & 0x7f);
        if (!(b & 0x80)) return v;
    }
    bake::fail("MIDI: variable-length number too long");
}

std::string put_varlen(uint64_t v) {
    std::string out(1, char(v & 0x7f));
    while (v >>= 7) out.insert(out.begin(), char(0x80 | (v & 0x7f)));
    return out;
}

MidiTiming read_timing(const std::string& d) {
    if (d.size() < 14 || d.compare(0, 4, "MThd") != 0) bake::fail("MIDI: not a MIDI file");
    MidiTiming m;
    uint32_t header_len = be(d, 4, 4);
    int tracks = int(be(d, 10, 2));
    uint32_t division = be(d, 12, 2);
    if (division & 0x8000) bake::fail("MIDI: SMPTE time division is not supported");
    m.division = int(division);
    size_t at = 8 + header_len;
    for (int t = 0; t < tracks; ++t) {
        if (at + 8 > d.size() || d.compare(at, 4, "MTrk") != 0) bake::fail("MIDI: bad track chunk");
        size_t end = at + 8 + be(d, at + 4, 4);
        if (end > d.size()) bake::fail("MIDI: truncated track");
        at += 8;
        uint64_t tick = 0;
        uint8_t status = 0;
        while (at < end) {
            tick += varlen(d, at, end);
            uint8_t b = uint8_t(d.at(at));
            if (b & 0x80) {
                status = b;
                ++at;
            } else if (status == 0) {
                bake::fail("MIDI: data byte without a status");
            }
            if (status == 0xff) {
                uint8_t type = uint8_t(d.at(at++));
                uint64_t len = varlen(d, at, end);
                if (type == 0x51 && len == 3) m.tempo.emplace_back(tick, be(d, at, 3));
                if (type == 0x58 && len >= 2 && m.bar_ticks == 0)
                    m.bar_ticks = uint64_t(m.division) * 4 * uint8_t(d[at]) >> uint8_t(d[at + 1]);
                at += len;
                status = 0;
            } else if (status == 0xf0 || status == 0xf7) {
                at += varlen(d, at, end);
                status = 0;
            } else {
                at += ((status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0) ? 1 : 2;
            }
        }
        m.end_tick = std::max(m.end_tick, tick);
        at = end;
    }
    std::stable_sort(m.tempo.begin(), m.tempo.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    if (m.bar_ticks > 0) {
        uint64_t bars = (m.end_tick + m.bar_ticks / 2) / m.bar_ticks;
        uint64_t snapped = bars * m.bar_ticks;
        uint64_t off = snapped > m.end_tick ? snapped - m.end_tick : m.end_tick - snapped;
        if (bars > 0 && off * 8 <= m.bar_ticks) m.end_tick = snapped;
    }
    return m;
}

// The same MIDI data with one more track that only ends, tail_ticks after end_tick, so that
// fluidsynth keeps rendering while the last notes ring out.
std::string with_tail(std::string d, const MidiTiming& m, uint64_t tail_ticks) {
    uint32_t tracks = be(d, 10, 2) + 1;
    if (be(d, 8, 2) == 0) d[9] = 1;  // a second track needs format 1
    d[10] = char(tracks >> 8);
    d[11] = char(tracks & 0xff);
    std::string body = put_varlen(m.end_tick + tail_ticks) + std::string("\xff\x2f\x00", 3);
    uint32_t n = uint32_t(body.size());
    d += "MTrk";
    for (int s = 24; s >= 0; s -= 8) d += char((n >> s) & 0xff);
    return d + body;
}

std::string read_binary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) bake::fail("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string fmt(double v) {
    std::ostringstream s;
    s.precision(9);
    s << std::fixed << v;
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    bake::set_tool_name("shambler-musicbake");
    std::string abc2midi, fluidsynth, sox, soundfont, gain = "0.5";
    bool once = false;
    std::vector<std::string> pos;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) bake::fail(a + " needs a value");
            return argv[++i];
        };
        if (a == "--abc2midi") abc2midi = value();
        else if (a == "--fluidsynth") fluidsynth = value();
        else if (a == "--sox") sox = value();
        else if (a == "--soundfont") soundfont = value();
        else if (a == "--gain") gain = value();
        else if (a == "--once") once = true;
        else pos.push_back(a);
    }
    if (pos.size() != 3 || abc2midi.empty() || fluidsynth.empty() || sox.empty() || soundfont.empty())
        bake::fail("usage: shambler-musicbake --abc2midi P --fluidsynth P --sox P --soundfont SF2 "
                   "[--once] [--gain G] SCORE.abc OUT.ogg WORKDIR");
    const std::string score = pos[0], out = fs::absolute(pos[1]).string();
    const std::string work = fs::absolute(pos[2]).string();
    const std::string name = fs::path(out).stem().string();
    bake::make_dirs(work);
    bake::make_dirs(fs::path(out).parent_path().string());
    auto scratch = [&](const std::string& what) { return (fs::path(work) / (name + what)).string(); };

    const std::string mid = scratch(".mid"), render_mid = scratch(".render.mid");
    const std::string raw = scratch(".raw.wav"), body = scratch(".body.wav"), tail = scratch(".tail.wav");
    std::error_code ec;
    fs::remove(mid, ec);

    // abc2midi reports faults in its messages and still exits with 0; a bar of the wrong
    // length shifts one voice against the others, so it counts as a fault too.
    std::string messages;
    int status = bake::run_capture({abc2midi, fs::absolute(score).string(), "-o", mid}, &messages);
    if (status != 0 || !fs::exists(mid)) bake::fail(score + ": abc2midi failed");
    for (const char* bad : {"Error", "error", "units instead of"})
        if (messages.find(bad) != std::string::npos)
            bake::fail(score + ": abc2midi reported a fault (see above)");

    std::string midi = read_binary(mid);
    MidiTiming timing = read_timing(midi);
    const double length = timing.seconds_at(timing.end_tick);
    if (length <= 0) bake::fail(score + ": the score has no notes");
    const uint64_t tail_ticks = uint64_t(tail_seconds * 1e6 / timing.last_tempo() * timing.division);
    bake::write_file_atomic(render_mid, with_tail(midi, timing, tail_ticks));

    bake::run_or_fail({fluidsynth, "-n", "-i", "-q", "-g", gain, "-r", "44100", "-o",
                       "synth.polyphony=256", "-T", "wav", "-F", raw, soundfont, render_mid});

    const std::string quality = "6";
    if (once) {
        // Keep the ring-out, drop the silence after it.
        bake::run_or_fail({sox, "-q", "-R", raw, "-C", quality, out, "reverse", "silence", "1",
                           "0.02", "0.02%", "reverse", "norm", "-2"});
    } else {
        bake::run_or_fail({sox, "-q", "-R", raw, body, "trim", "0", fmt(length)});
        bake::run_or_fail({sox, "-q", "-R", raw, tail, "trim", fmt(length)});
        bake::run_or_fail({sox, "-q", "-R", "-m", "-v", "1", body, "-v", "1", tail, "-C", quality,
                           out, "norm", "-2"});
    }
    if (fs::file_size(out, ec) == 0 || ec) bake::fail(score + ": no music written to " + out);
    for (const auto& f : {raw, body, tail}) fs::remove(f, ec);
    std::cout << name << ": " << fmt(length) << " s" << (once ? "" : " loop") << "\n";
    return 0;
}
