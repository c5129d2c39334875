/*
 * Runs a text script of commands against a game and counts which expectations hold. The script is
 * split into tokens, its repeats are unrolled into one flat list, and each listed command name is
 * looked up before a game is made. One Session then runs the list in order, finding each handler
 * through a table of rows. The handlers share the game, the result counts and a note of whether
 * the last frame has pixels. A failed expectation is counted and the run goes on, while an
 * exception from a command ends the run as one more failure.
 */
#include "scenario/runner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <deque>
#include <cstring>
#include <optional>
#include <random>
#include <span>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/ini_file.h"
#include "platform/storage.h"
#include "platform/value_map.h"

namespace scenario {

namespace {

// A script error: an unknown command, room, type or field, or a malformed line.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Splits a line at whitespace. A '#' starts a comment only where a token would begin, so `a#b`
// stays one token; a double quote likewise opens a text only there. The line `write f "a b" # x`
// gives four tokens: write, f, "a b with its leading quote, and nothing from the '#' on, so three
// after the command's arguments are counted without it.
std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace((unsigned char)line[i])) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string tok;
        if (line[i] == '"') {
            // Quoted text keeps a leading quote so that values know they are texts.
            tok.push_back('"');
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash takes the next character with it, so \" does not close the text; n
                // and t become newline and tab, and another character stands for itself.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    tok.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    tok.push_back(c);
                }
            }
            // The loop also ends when the line runs out, and only `closed` tells that apart from a
            // closing quote; a text cannot go on to the next line.
            if (!closed) throw ScriptError("unclosed quote");
        } else {
            while (i < line.size() && !std::isspace((unsigned char)line[i])) tok.push_back(line[i++]);
        }
        // An empty text "" still arrives here as a token holding the one marking quote, so it
        // keeps its place among the arguments.
        out.push_back(tok);
    }
    return out;
}

// True only when the whole token is a number: `12px` parses as 12 but leaves r.ptr short of the
// end, so it is refused. A caller may use v only after true.
bool parse_number(const std::string& s, double& v) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over
    // first.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

double need_number(const std::string& s, const char* what) {
    double v;
    if (!parse_number(s, v)) throw ScriptError(std::string(what) + " must be a number: " + s);
    return v;
}

// A count, seed or pointer: a whole number from lo to hi, or a script error that says so.
std::int64_t need_whole(const std::string& s, const char* what, std::int64_t lo, std::int64_t hi) {
    // The range test is written as a negated "inside", so a NaN, for which both comparisons are
    // false, is refused too. It comes before the cast because converting a double outside the
    // integer's range is undefined.
    double v = need_number(s, what);
    if (!(v >= double(lo) && v <= double(hi)) || v != std::floor(v))
        throw ScriptError(std::string(what) + " is a whole number from " + std::to_string(lo) +
                          " to " + std::to_string(hi) + ": " + s);
    return std::int64_t(v);
}

// Equality for numbers that went through arithmetic: a relative tolerance of 1e-9, with 1e-12 as
// the floor near zero, where a relative one shrinks to nothing. At 1,000,000 the tolerance is
// 0.001, so 1,000,000.0005 counts as equal to it.
bool near(double a, double b) {
    double d = std::fabs(a - b);
    return d <= 1e-9 * std::max(std::fabs(a), std::fabs(b)) || d < 1e-12;
}

bool compare(const rt::Value& a, const std::string& op, const rt::Value& b) {
    // A number and a text are never converted to each other: of the known operators only != holds
    // between them.
    if (rt::is_real(a) != rt::is_real(b)) return op == "!=";
    if (rt::is_real(a)) {
        double x = std::get<double>(a), y = std::get<double>(b);
        // The ordered operators use the same tolerance as ==, so that exactly one of <, == and >
        // holds for two ordinary numbers: 0.1 + 0.2 against 0.3 is ==, <= and >=, but not >.
        bool eq = near(x, y);
        if (op == "==") return eq;
        if (op == "!=") return !eq;
        if (op == "<") return x < y && !eq;
        if (op == "<=") return x < y || eq;
        if (op == ">") return x > y && !eq;
        if (op == ">=") return x > y || eq;
    } else {
        const auto& x = std::get<std::string>(a);
        const auto& y = std::get<std::string>(b);
        if (op == "==") return x == y;
        if (op == "!=") return x != y;
        if (op == "<") return x < y;
        if (op == "<=") return x <= y;
        if (op == ">") return x > y;
        if (op == ">=") return x >= y;
    }
    throw ScriptError("unknown comparison: " + op);
}

// Puts a value into a message the way a script writes it, so the number 5 and the text "5" look
// different in a failure.
std::string show(const rt::Value& v) {
    if (rt::is_real(v)) return rt::to_text(v);
    std::string s = "\"";
    for (char c : std::get<std::string>(v)) {
        if (c == '\n') s += "\\n";
        else if (c == '"') s += "\\\"";
        else s += c;
    }
    return s + "\"";
}

std::string json_text(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') { o += '\\'; o += c; }
        else if (c == '\n') o += "\\n";
        else if ((unsigned char)c < 32) { char b[8]; std::snprintf(b, sizeof b, "\\u%04x", c); o += b; }
        else o += c;
    }
    return o + "\"";
}

std::string json_value(const rt::Value& v) {
    if (!rt::is_real(v)) return json_text(std::get<std::string>(v));
    double d = std::get<double>(v);
    // JSON has no literal for infinity or NaN, so these go out as quoted texts and the line still
    // parses.
    if (!std::isfinite(d)) return json_text(rt::to_text(v));
    return rt::to_text(v);
}

// One command of a script: its tokens and the line it came from.
struct Command {
    int line = 0;
    // parse() stores no empty token list and unroll() stores a body only when a token is left
    // after its repeats, so t[0] can be read without a test.
    std::vector<std::string> t;
};

// Bounds far above what a real scenario uses (a few kB, lines of a few hundred characters,
// steps of a few thousand, repeats one deep), so that a hostile script fails fast and small.
constexpr std::size_t max_file_bytes = 1 << 20;
constexpr std::size_t max_line_chars = 16 << 10;
constexpr std::int64_t max_count = 1'000'000;  // of a repeat or a step
constexpr int max_nesting = 100;                // repeats within repeats, on a line or in blocks
constexpr std::size_t max_commands = 10'000'000;
// Above 2^53 a double skips whole numbers, and need_whole() reads through a double, so a larger
// seed could silently become a neighbour of the one written.
constexpr std::int64_t max_seed = std::int64_t(1) << 53;  // every whole number a double holds

// A script: its commands as written and the order they run in, repeats unrolled. The order
// points into the commands, so a long unrolling costs a pointer a command.
struct Script {
    // Deques, because push_back on one leaves references to its elements valid; with vectors,
    // growth would leave the pointers in `order` dangling. The pointers also tie `order` to this
    // very Script, so a copy would still point into the old one.
    std::deque<Command> written;
    std::deque<Command> bodies;  // the commands that follow `repeat N` on their line
    std::vector<const Command*> order;
};

// Unrolls `repeat N COMMAND` and `repeat N` ... `end` blocks, `depth` deep already, from
// written command i on; `at` follows the line being read so that an error names it. True
// when it stopped at an `end`.
bool unroll(Script& s, std::size_t& i, std::vector<const Command*>& out, int& at, int depth) {
    while (i < s.written.size()) {
        // The index i is shared with the nested calls: a block's call moves it past its own `end`,
        // and this loop goes on from the line after.
        const Command& c = s.written[i++];
        at = c.line;
        if (c.t[0] == "end") return true;
        if (c.t[0] != "repeat") {
            out.push_back(&c);
            continue;
        }
        // The line's `repeat N` prefixes multiply; the product is capped, as only whether
        // it passes the bound matters.
        std::size_t k = 0;
        // For `repeat 1000 repeat 1000 repeat 1000 step` this goes 1,000, then 1,000,000, then is
        // capped at 10,000,001, one above the bound, so the size test below refuses it. The cap
        // also keeps the later conversion to int in range.
        double times = 1;
        for (; k < c.t.size() && c.t[k] == "repeat"; k += 2) {
            // Each prefix is two tokens, so k steps by two and a `repeat` at the end of the line
            // has no count to read.
            if (k + 1 >= c.t.size()) throw ScriptError("usage: repeat N COMMAND, or repeat N ... end");
            if (++depth > max_nesting)
                throw ScriptError("repeats nest more than " + std::to_string(max_nesting) + " deep");
            times = std::min(times * double(need_whole(c.t[k + 1], "a repeat count", 0, max_count)),
                             double(max_commands) + 1);
        }
        // A block opens with one `repeat N` alone on its line.
        if (k == c.t.size() && k > 2) throw ScriptError("repeat without end");
        // The block is unrolled into its own list first and then copied out `times` over, so inner
        // repeats are already flat when the outer one multiplies them: `repeat 3` around `repeat 2
        // step` copies a list of two steps three times, giving six.
        std::vector<const Command*> body;
        if (k == c.t.size()) {
            if (!unroll(s, i, body, at, depth)) {
                // The nested call has moved `at` on to the last line of the script; it is put back
                // so that the error names the `repeat` that was never closed.
                at = c.line;
                throw ScriptError("repeat without end");
            }
        } else {
            if (c.t[k] == "end") throw ScriptError("end without repeat");
            // The copied command keeps the line number of its `repeat`, so errors from any of its
            // runs name that line.
            s.bodies.push_back({c.line, {c.t.begin() + std::ptrdiff_t(k), c.t.end()}});
            body.push_back(&s.bodies.back());
        }
        // Gives back the levels this line added, so that repeats standing one after another do not
        // add up to a depth.
        depth -= int(k / 2);
        if (body.empty()) continue;
        // Tested before copying, so a refused script never allocates the oversized list. The sum
        // is taken in doubles, where the product cannot wrap round.
        if (double(out.size()) + double(body.size()) * times > double(max_commands))
            throw ScriptError("the script unrolls to more than " + std::to_string(max_commands) +
                              " commands");
        for (int n = 0; n < int(times); ++n) out.insert(out.end(), body.begin(), body.end());
    }
    return false;
}

// Declared ahead because a row holds a pointer to a member of Session, while Session in turn
// returns rows.
class Session;

// A command of the script language: its name, the fewest tokens it takes (its name
// included), its usage line for errors and the member that runs it.
struct CommandRow {
    std::string_view name;
    // Handlers index their tokens up to this count without testing, so a row's number must cover
    // every t[n] its member reads unconditionally; forms with optional or extra tokens test the
    // size themselves.
    std::size_t min_tokens;
    std::string_view usage;
    void (Session::*run)(const std::vector<std::string>&);
};

class Session {
public:
    // Keeps references to the game, the stream and the result, which must outlive the session. The
    // game must have a canvas; its text record is switched on before the first command, since
    // expect_text() looks through the texts drawn.
    Session(rt::Game& game, std::ostream& out, std::string file, Result& result)
        : game_(game), out_(out), file_(std::move(file)), result_(result) {
        game_.canvas()->set_text_record(true);
    }

    // Only declared here: the tables hold pointers to Session's members and so stand after the
    // class, and these lookups are defined after the tables.
    static const CommandRow* find_command(std::string_view name);
    static const CommandRow* find_expectation(std::string_view name);

    /// Whether the command after this one is a shot, so the coming frame needs its pixels.
    void set_shot_next(bool on) { shot_next_ = on; }

    void run(const Command& c) {
        // Set before anything can fail or print, because where() puts this line number in front of
        // each message.
        line_ = c.line;
        const CommandRow* row = find_command(c.t[0]);
        if (!row) throw ScriptError("unknown command: " + c.t[0]);
        if (c.t.size() < row->min_tokens) throw ScriptError("usage: " + std::string(row->usage));
        (this->*row->run)(c.t);
    }

    // ---- commands ----

    void seed(const std::vector<std::string>& t) {
        game_.random().seed(std::uint64_t(need_whole(t[1], "a seed", 0, max_seed)));
    }
    void room(const std::vector<std::string>& t) {
        game_.start_room(t[1]);
        // No step has run in the new room yet, so a shot straight after this command is refused.
        drawn_ = false;
    }
    void step(const std::vector<std::string>& t) {
        std::int64_t n = t.size() > 1 ? need_whole(t[1], "a step count", 1, max_count) : 1;
        // Only the final step is marked as the last: `step 5` followed by `shot` runs four steps
        // with the canvas disabled and draws the fifth.
        for (std::int64_t i = 0; i < n; ++i) advance(i == n - 1);
    }
    // Changes the input and runs no step, so several presses, moves and releases can be given
    // before the game next advances.
    void press(const std::vector<std::string>& t) {
        auto [px, py] = point(t, 2);
        game_.input().press(pointer(t[1]), px, py);
    }
    void move(const std::vector<std::string>& t) {
        game_.input().move(pointer(t[1]), need_number(t[2], "x"), need_number(t[3], "y"));
    }
    void release(const std::vector<std::string>& t) { game_.input().release(pointer(t[1])); }
    // Takes two steps, one with the pointer down and one after its release. The position is read
    // once at the start, so with @TYPE an instance that moves in the first step does not shift the
    // tap.
    void tap(const std::vector<std::string>& t) {
        int p = pointer(t[1]);
        auto [px, py] = point(t, 2);
        game_.input().press(p, px, py);
        advance(false);
        game_.input().release(p);
        advance(true);
    }
    // Unlike a tap, press and release both come before a single step, so the game meets them
    // together.
    void click(const std::vector<std::string>& t) {
        int p = pointer(t[1]);
        auto [px, py] = point(t, 2);
        game_.input().press(p, px, py);
        game_.input().release(p);
        advance(true);
    }
    void spawn(const std::vector<std::string>& t) {
        const auto& type = game_.types().get(t[1]);
        double d = t.size() > 4 ? need_number(t[4], "depth") : 0;
        game_.room().create(type, need_number(t[2], "x"), need_number(t[3], "y"), d);
    }
    // The value may itself be a field, as in `set global.a global.b`; it is read before the write,
    // so setting a field from itself is harmless to its value.
    void set(const std::vector<std::string>& t) {
        auto f = field(t[1]);
        f.entry->set(value(t[2]));
    }
    void print(const std::vector<std::string>& t) {
        out_ << where() << t[1] << " = " << show(field(t[1]).entry->get()) << "\n";
    }
    void expect(const std::vector<std::string>& t) {
        // The kinds are tried first. They hold no dot and a field needs one, so the two forms
        // cannot be confused: `expect room X` is a kind, `expect global.room == 1` a field.
        const CommandRow* row = find_expectation(t[1]);
        if (!row) {
            // expect FIELD OP VALUE
            if (t.size() < 4) throw ScriptError("usage: expect FIELD OP VALUE");
            rt::Value have = field(t[1]).entry->get();
            rt::Value want = value(t[3]);
            // The message shows the value wanted after it was worked out, so a comparison with
            // another field reports that field's value and not its name.
            check(compare(have, t[2], want), t[1] + " " + t[2] + " " + show(want), show(have));
            return;
        }
        if (t.size() < row->min_tokens) throw ScriptError("usage: " + std::string(row->usage));
        (this->*row->run)(t);
    }
    void remove(const std::vector<std::string>& t) { game_.storage().remove(t[1]); }
    void write(const std::vector<std::string>& t) {
        // A quoted text had its escapes resolved by tokenize() and only loses its marking quote;
        // resolving it twice would damage a backslash meant literally. A bare token still has its
        // escapes, so a\nb becomes two lines here.
        std::string text = t[2].size() && t[2][0] == '"' ? t[2].substr(1) : unescape(t[2]);
        if (!game_.storage().write_atomic(t[1], text)) throw ScriptError("could not write " + t[1]);
    }
    void shot(const std::vector<std::string>& t) {
        if (!drawn_) throw ScriptError("shot with no frame drawn: a shot follows a step, with only print, expect or dump between");
        if (!game_.canvas()->save_png(t[1])) throw ScriptError("could not write " + t[1]);
    }
    void dump(const std::vector<std::string>&) {
        // The object is put together aside and written as one line, so an exception on the way
        // leaves no half line in the output.
        std::ostringstream o;
        o << "{\"room\": " << json_text(game_.room_name()) << ", \"step\": " << game_.step_count()
          << ", \"global\": {";
        rt::Fields g;
        game_.state_record().describe(g);
        bool first = true;
        for (const auto& e : g.entries()) {
            o << (first ? "" : ", ") << json_text(e.name) << ": " << json_value(e.get());
            first = false;
        }
        o << "}, \"instances\": [";
        first = true;
        for (rt::Instance* i : game_.room().live()) {
            o << (first ? "" : ", ") << "{\"type\": " << json_text(std::string(i->type_name()))
              << ", \"x\": " << json_value(i->x) << ", \"y\": " << json_value(i->y)
              << ", \"depth\": " << json_value(i->depth) << "}";
            first = false;
        }
        o << "]}";
        out_ << o.str() << "\n";
    }

    // ---- expectations (t[1] names the kind) ----

    void expect_count(const std::vector<std::string>& t) {
        double n = game_.room().count(game_.types().get(t[2]));
        check(compare(n, t[3], need_number(t[4], "count")),
              "count " + t[2] + " " + t[3] + " " + t[4], rt::to_text(n));
    }
    void expect_presence(const std::vector<std::string>& t) {
        // Serves both `exists` and `absent`; the word in t[1] decides which outcome passes.
        bool want = t[1] == "exists";
        bool there = game_.room().first(game_.types().get(t[2])) != nullptr;
        check(there == want, t[2] + " " + t[1], there ? "present" : "none");
    }
    void expect_room(const std::vector<std::string>& t) {
        // A misspelt room is a script error that ends the run, rather than an expectation that
        // merely fails.
        if (!game_.find_room(t[2])) throw ScriptError("unknown room: " + t[2]);
        check(game_.room_name() == t[2], "room " + t[2], "room " + game_.room_name());
    }
    void expect_map(const std::vector<std::string>& t) {
        auto loaded = game_.storage().load_map(t[2]);
        rt::Value want = value(t[5]);
        std::string expected = t[2] + " " + t[3] + " " + t[4] + " " + show(want);
        // A file that will not load and a key that is not there fail with each operator, != too,
        // so `expect map F K != 3` also demands that K exists.
        if (!loaded.ok()) {
            check(false, expected,
                  loaded.status == rt::MapStatus::missing ? "no such file"
                                                          : "unreadable: " + loaded.reason);
            return;
        }
        const rt::Value* v = loaded.map.find(t[3]);
        if (!v) return check(false, expected, "no key " + t[3]);
        check(compare(*v, t[4], want), expected, show(*v));
    }
    void expect_ini(const std::vector<std::string>& t) {
        rt::IniFile ini(game_.storage(), t[2]);
        std::string key = t[3] + "/" + t[4];
        bool there = ini.key_exists(t[3], t[4]);
        // `absent` stands where an operator would, which makes this form exactly six tokens; a
        // comparison needs a seventh, hence the second size test below.
        if (t.size() == 6 && t[5] == "absent") {
            check(!there, key + " absent",
                  there ? rt::to_text(ini.read_real(t[3], t[4], 0)) : "absent");
            return;
        }
        if (t.size() < 7) throw ScriptError("usage: expect ini FILE SECTION KEY OP VALUE|absent");
        rt::Value want = value(t[6]);
        if (!there) return check(false, key + " " + t[5] + " " + show(want), "no key " + key);
        // Should the read fall back to its default, NaN equals nothing and is neither above nor
        // below a number, so no test but != can pass by accident; a fallback of 0 would satisfy
        // `== 0`.
        double v = ini.read_real(t[3], t[4], std::nan(""));
        check(compare(v, t[5], want), key + " " + t[5] + " " + show(want), rt::to_text(v));
    }
    void expect_file(const std::vector<std::string>& t) {
        // The word is tested here because the comparison below takes whatever is not `exists` as
        // `absent`, so a typo would otherwise turn the expectation round.
        if (t[3] != "exists" && t[3] != "absent") throw ScriptError("usage: expect file FILE exists|absent");
        bool there = game_.storage().exists(t[2]);
        check(there == (t[3] == "exists"), t[2] + " " + t[3], there ? "present" : "none");
    }
    void expect_sound(const std::vector<std::string>& t) {
        if (t[3] != "playing" && t[3] != "silent")
            throw ScriptError("usage: expect sound NAME playing|silent");
        // Without this a misspelt name would simply not be playing, and `silent` would pass.
        known_sound(t[2]);
        bool on = game_.audio().is_playing(t[2]);
        check(on == (t[3] == "playing"), t[2] + " " + t[3], on ? "playing" : "silent");
    }
    void expect_gain(const std::vector<std::string>& t) {
        known_sound(t[2]);
        double want = need_number(t[4], "gain");
        std::string expected = "gain of " + t[2] + " " + t[3] + " " + t[4];
        auto gain = playing_gain(t[2]);
        // Gain is only defined here for a sound still playing; a silent one fails whatever the
        // operator.
        if (!gain) return check(false, expected, t[2] + " silent");
        check(compare(*gain, t[3], want), expected, rt::to_text(*gain));
    }
    void expect_text(const std::vector<std::string>& t) {
        if (t[2].empty() || t[2][0] != '"') throw ScriptError("a text is in double quotes: " + t[2]);
        std::string text = t[2].substr(1);
        const auto& drawn = game_.canvas()->texts_drawn();
        // The whole text must match one drawn text exactly; part of a longer one does not count.
        bool there = std::find(drawn.begin(), drawn.end(), text) != drawn.end();
        bool want = t[1] == "text";
        std::string found;
        for (const auto& d : drawn) found += (found.empty() ? "" : ", ") + show(d);
        check(there == want, (want ? "text " : "no text ") + show(text),
              found.empty() ? "no text drawn" : "texts " + found);
    }

private:
    // `entry` points into `fields`, so callers hold on to the FieldRef, or finish with it in the
    // same expression, and never keep the entry alone.
    struct FieldRef {
        rt::Fields fields;
        const rt::Fields::Entry* entry = nullptr;
    };

    std::string where() const { return file_ + ":" + std::to_string(line_) + ": "; }

    // Runs one step; its pixels are drawn only when a shot will look at them.
    void advance(bool last) {
        bool pixels = shot_next_ && last;
        game_.canvas()->set_enabled(pixels);
        game_.step();
        // Recorded on each step, so a step drawn without pixels also cancels the right to a shot
        // that an earlier frame gave.
        drawn_ = pixels;
    }

    void known_sound(const std::string& name) const {
        if (!game_.audio().has_sound(name)) throw ScriptError("unknown sound: " + name);
    }

    // The gain of the emitter behind the latest voice of the sound still playing, from the
    // recording of what the game asked of the audio.
    std::optional<double> playing_gain(const std::string& sound) const {
        const auto& events = game_.audio().events();
        // Goes backwards to meet the newest play first, passing over voices that have ended: of
        // two plays of one sound, the older is used if only it still sounds.
        for (auto e = events.rbegin(); e != events.rend(); ++e) {
            if (e->kind != rt::AudioEvent::Kind::play || e->sound != sound) continue;
            if (!game_.audio().is_playing(e->voice)) continue;
            // e.base() points just past the play event, so the scan below sees only what came
            // later, and the last match wins. A play at gain 1 on emitter 2, then gain 0.5 on
            // emitter 2 and 0.1 on emitter 3, gives 0.5.
            double gain = e->gain;
            // Gains set after the play, on the same emitter, apply to the voice live.
            for (auto later = e.base(); later != events.end(); ++later)
                if (later->kind == rt::AudioEvent::Kind::gain && later->emitter == e->emitter)
                    gain = later->gain;
            return gain;
        }
        return std::nullopt;
    }

    static std::string unescape(const std::string& s) {
        std::string o;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size()) {
                char e = s[++i];
                o += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                o += s[i];
            }
        }
        return o;
    }

    static int pointer(const std::string& s) {
        return int(need_whole(s, "a pointer", 0, rt::pointer_count - 1));
    }

    // The reference is for use at once: a later step may end the instance, so callers copy out
    // what they need and look it up again next time.
    rt::Instance& first_of(const std::string& type) {
        const auto& info = game_.types().get(type);
        rt::Instance* i = game_.room().first(info);
        if (!i) throw ScriptError("no live instance of " + type);
        return *i;
    }

    std::pair<double, double> point(const std::vector<std::string>& t, std::size_t at) {
        // `@TYPE` is one token and X Y two, while the rows of press, tap and click only guarantee
        // the first. So `tap 0 @aktywum` is complete with three tokens, but `tap 0 10` is caught
        // by the size test below.
        if (t[at].size() > 1 && t[at][0] == '@') {
            auto& i = first_of(t[at].substr(1));
            return {i.x, i.y};
        }
        if (t.size() < at + 2) throw ScriptError("a point needs X and Y, or @TYPE");
        return {need_number(t[at], "x"), need_number(t[at + 1], "y")};
    }

    FieldRef field(const std::string& spec) {
        // Split at the first dot, with something needed on both sides: `.x` and `global.` are
        // refused before an owner is looked up.
        auto dot = spec.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size())
            throw ScriptError("a field is global.NAME or TYPE.NAME: " + spec);
        std::string owner = spec.substr(0, dot), name = spec.substr(dot + 1);
        FieldRef ref;
        if (owner == "global") {
            game_.state_record().describe(ref.fields);
        } else {
            auto& i = first_of(owner);
            // The built-in fields and the type's own go into one list, so a script names both in
            // the same way.
            i.describe_builtin(ref.fields);
            i.describe(ref.fields);
        }
        // describe() binds references; keep the lookup within this FieldRef's lifetime.
        ref.entry = ref.fields.find(name);
        if (!ref.entry) throw ScriptError("unknown field: " + spec);
        return ref;
    }

    rt::Value value(const std::string& tok) {
        if (!tok.empty() && tok[0] == '"') return rt::Value(tok.substr(1));
        double d;
        // Numbers are tried before fields because both may hold a dot: 1.5 must not be looked up
        // as field 5 of a type named 1.
        if (parse_number(tok, d)) return d;
        if (tok.find('.') != std::string::npos) return field(tok).entry->get();
        throw ScriptError("a value is a number, a quoted text or a field: " + tok);
    }

    void check(bool ok, const std::string& expected, const std::string& found) {
        if (ok) {
            ++result_.passed;
            return;
        }
        // Counts and reports without throwing, so one run can show several failed expectations.
        ++result_.failed;
        out_ << where() << "expected " << expected << ", found " << found << "\n";
    }

    rt::Game& game_;
    std::ostream& out_;
    std::string file_;
    Result& result_;
    int line_ = 0;
    bool shot_next_ = false;
    // Whether the last step drew its pixels and no room was started since; shot() refuses to save
    // otherwise.
    bool drawn_ = false;
};

// The commands of the script language; adding one is a row and a member of Session.
constexpr CommandRow command_rows[] = {
    {"seed", 2, "seed N", &Session::seed},
    {"room", 2, "room NAME", &Session::room},
    {"step", 1, "step [N]", &Session::step},
    {"press", 3, "press P X Y | press P @TYPE", &Session::press},
    {"move", 4, "move P X Y", &Session::move},
    {"release", 2, "release P", &Session::release},
    {"tap", 3, "tap P X Y | tap P @TYPE", &Session::tap},
    {"click", 3, "click P X Y | click P @TYPE", &Session::click},
    {"spawn", 4, "spawn TYPE X Y [DEPTH]", &Session::spawn},
    {"set", 3, "set FIELD VALUE", &Session::set},
    {"print", 2, "print FIELD", &Session::print},
    {"expect", 2, "expect FIELD OP VALUE | expect KIND ...", &Session::expect},
    {"delete", 2, "delete FILE", &Session::remove},
    {"write", 3, "write FILE TEXT", &Session::write},
    {"shot", 2, "shot FILE.png", &Session::shot},
    {"dump", 1, "dump", &Session::dump},
};

// The kinds of `expect` other than a field comparison; tokens count from `expect`.
constexpr CommandRow expectation_rows[] = {
    {"count", 5, "expect count TYPE OP N", &Session::expect_count},
    {"exists", 3, "expect exists TYPE", &Session::expect_presence},
    {"absent", 3, "expect absent TYPE", &Session::expect_presence},
    {"room", 3, "expect room NAME", &Session::expect_room},
    {"map", 6, "expect map FILE KEY OP VALUE", &Session::expect_map},
    {"ini", 6, "expect ini FILE SECTION KEY OP VALUE | expect ini FILE SECTION KEY absent",
     &Session::expect_ini},
    {"file", 4, "expect file FILE exists|absent", &Session::expect_file},
    {"sound", 4, "expect sound NAME playing|silent", &Session::expect_sound},
    {"gain", 5, "expect gain NAME OP VALUE", &Session::expect_gain},
    {"text", 3, "expect text \"TEXT\"", &Session::expect_text},
    {"text-absent", 3, "expect text-absent \"TEXT\"", &Session::expect_text},
};

// A linear search that returns nullptr for an unknown name. The pointer leads into one of the
// constant tables, so it stays valid while the program runs.
const CommandRow* find_row(std::span<const CommandRow> rows, std::string_view name) {
    for (const auto& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}

const CommandRow* Session::find_command(std::string_view name) {
    return find_row(command_rows, name);
}
const CommandRow* Session::find_expectation(std::string_view name) {
    return find_row(expectation_rows, name);
}

std::filesystem::path fresh_save_dir() {
    auto base = std::filesystem::temp_directory_path();
    std::random_device rd;
    for (int tries = 0; tries < 100; ++tries) {
        auto dir = base / ("shambler-scn-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns false when the folder is already there, so a folder returned
        // here was made by this call and may be deleted whole afterwards; a clash just draws
        // another name.
        if (std::filesystem::create_directory(dir, ec)) return dir;
    }
    throw std::runtime_error("cannot make a save folder in " + base.string());
}

// Why a given save folder cannot hold the game's files; empty when it can. A missing
// folder is made, as the game would.
std::string unusable_folder(const std::filesystem::path& dir) {
    std::error_code ec;
    // The error is not looked at, because the test below covers it: whatever went wrong, there is
    // no folder at the path if it could not be made.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) return "not a folder";
    // Reading and writing alone are not enough, as a folder needs the execute permission before
    // files inside it can be reached. errno is read at once, before another call can change it.
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

// Reads the script into s, blank and comment lines left out; `at` follows the line read.
// (The order points into s, which therefore is filled where it stays.)
void parse(const std::string& text, Script& s, int& at) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Counted before the line is looked at, blank ones too, so numbers match what an editor
        // shows.
        ++at;
        if (line.size() > max_line_chars)
            throw ScriptError("a line is longer than " + std::to_string(max_line_chars) + " characters");
        // getline removes only the newline, so a file with Windows line ends would leave a
        // carriage return on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto t = tokenize(line);
        if (!t.empty()) s.written.push_back({at, std::move(t)});
    }
    std::size_t i = 0;
    // At the outermost level no block is open, so stopping at an `end` means one too many.
    if (unroll(s, i, s.order, at, 0)) throw ScriptError("end without repeat");
    // Every command is known before the first one runs.
    for (const Command* c : s.order) {
        at = c->line;
        if (!Session::find_command(c->t[0])) throw ScriptError("unknown command: " + c->t[0]);
    }
    // Zero means no line: fail() then leaves the number out for problems that concern the script
    // as a whole.
    at = 0;
}

}  // namespace

Runner::Runner(GameFactory factory, std::ostream& out) : factory_(std::move(factory)), out_(out) {}

Result Runner::run_file(const std::filesystem::path& file, const std::filesystem::path& save_dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        out_ << file.string() << ": is a folder, not a scenario file\n";
        return {0, 1};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out_ << file.string() << ": cannot open\n";
        return {0, 1};
    }
    // One byte past the bound is enough to tell that a file is too large (or endless).
    std::string text(max_file_bytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the usual case here, so
    // only the bad bit counts as a read error; gcount() then gives the real length.
    if (in.bad()) {
        out_ << file.string() << ": cannot read\n";
        return {0, 1};
    }
    text.resize(std::size_t(in.gcount()));
    return run_text(text, file.string(), save_dir);
}

Result Runner::run_text(const std::string& text, const std::string& name,
                        const std::filesystem::path& save_dir) {
    Result result;
    // Script errors and unusable folders go into the same count as failed expectations, so a
    // caller need only look at `failed`.
    auto fail = [&](int line, const std::string& why) {
        ++result.failed;
        out_ << name << ":" << (line > 0 ? std::to_string(line) + ":" : "") << " error: " << why
             << "\n";
    };
    if (!save_dir.empty()) {
        if (std::string why = unusable_folder(save_dir); !why.empty()) {
            fail(0, "cannot use the save folder " + save_dir.string() + ": " + why);
            out_ << result.passed << " passed, " << result.failed << " failed\n";
            return result;
        }
    }
    int line_no = 0;
    Script script;
    if (text.size() > max_file_bytes) {
        fail(0, "larger than " + std::to_string(max_file_bytes) + " bytes");
    } else {
        try {
            parse(text, script, line_no);
        } catch (const std::exception& e) {
            fail(line_no, e.what());
        }
    }
    const std::vector<const Command*>& commands = script.order;
    // These checks run only while nothing has failed, so a script gets one reason and not a string
    // of consequences.
    if (result.failed == 0 && commands.empty()) fail(0, "the scenario is empty");
    if (result.failed == 0 &&
        std::none_of(commands.begin(), commands.end(), [](const Command* c) { return c->t[0] == "expect"; }))
        fail(0, "the scenario holds no expectation, so it could never fail");
    if (result.failed > 0) {
        out_ << result.passed << " passed, " << result.failed << " failed\n";
        return result;
    }

    bool temporary = save_dir.empty();
    std::filesystem::path dir = temporary ? fresh_save_dir() : save_dir;
    line_no = 0;
    try {
        rt::GameOptions options;
        options.save_dir = dir;
        options.offscreen = true;
        options.audio = rt::AudioMode::recording;
        // A fixed seed, so a script without a `seed` command asks for the same start on every run.
        options.seed = 1;
        game_.reset();  // the last run's game lets go of its save folder first
        game_ = factory_(options);
        // Lives inside the try block, so it and its reference to the game are gone before the game
        // is reset below.
        Session session(*game_, out_, name, result);
        // Whether a shot looks at the frame of command i: print, expect and dump may stand
        // between a step and its shot, since they change nothing.
        auto shot_follows = [&](std::size_t i) {
            // In `step, print, shot` the step is drawn, since the search passes over the print. In
            // `step, set, shot` it stops at the set, the step goes undrawn and the shot is
            // refused.
            for (std::size_t j = i + 1; j < commands.size(); ++j) {
                const std::string& next = commands[j]->t[0];
                if (next == "shot") return true;
                if (next != "print" && next != "expect" && next != "dump") return false;
            }
            return false;
        };
        for (std::size_t i = 0; i < commands.size(); ++i) {
            line_no = commands[i]->line;
            // Must come before run(), because the step handlers read the flag while they advance
            // the game.
            session.set_shot_next(shot_follows(i));
            session.run(*commands[i]);
        }
    } catch (const std::exception& e) {
        // Ends the script at the command named by line_no; what passed before it stays counted.
        fail(line_no, e.what());
    }
    if (temporary) {
        game_.reset();  // the game's files go with its folder
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be removed leaves the result
        // as it was.
        std::filesystem::remove_all(dir, ec);
    }
    out_ << result.passed << " passed, " << result.failed << " failed\n";
    return result;
}

}  // namespace scenario
