#include "scenario/runner.h"

#include <charconv>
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
            if (!closed) throw ScriptError("unclosed quote");
        } else {
            while (i < line.size() && !std::isspace((unsigned char)line[i])) tok.push_back(line[i++]);
        }
        out.push_back(tok);
    }
    return out;
}

bool parse_number(const std::string& s, double& v) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

double need_number(const std::string& s, const char* what) {
    double v;
    if (!parse_number(s, v)) throw ScriptError(std::string(what) + " must be a number: " + s);
    return v;
}

bool near(double a, double b) {
    double d = std::fabs(a - b);
    return d <= 1e-9 * std::max(std::fabs(a), std::fabs(b)) || d < 1e-12;
}

bool compare(const rt::Value& a, const std::string& op, const rt::Value& b) {
    if (rt::is_real(a) != rt::is_real(b)) return op == "!=";
    if (rt::is_real(a)) {
        double x = std::get<double>(a), y = std::get<double>(b);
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
    if (!std::isfinite(d)) return json_text(rt::to_text(v));
    return rt::to_text(v);
}

class Session {
public:
    Session(rt::Game& game, std::ostream& out, std::string file, Result& result)
        : game_(game), out_(out), file_(std::move(file)), result_(result) {}

    /// Whether the command after this line is a shot, so the coming frame needs its pixels.
    void set_shot_next(bool on) { shot_next_ = on; }

    void run_line(int line_no, const std::string& line) {
        line_ = line_no;
        auto t = tokenize(line);
        if (t.empty()) return;
        const std::string& cmd = t[0];
        if (cmd == "step" || cmd == "tap") drawn_ = shot_next_;
        else if (cmd == "room") drawn_ = false;
        auto need = [&](std::size_t n) {
            if (t.size() < n) throw ScriptError("too few arguments for " + cmd);
        };
        if (cmd == "seed") {
            need(2);
            game_.random().seed(std::uint64_t(need_number(t[1], "seed")));
        } else if (cmd == "room") {
            need(2);
            game_.start_room(t[1]);
        } else if (cmd == "step") {
            int n = t.size() > 1 ? int(need_number(t[1], "step count")) : 1;
            for (int i = 0; i < n; ++i) {
                // Pixels are drawn only for a frame that a shot will look at.
                game_.canvas()->set_enabled(shot_next_ && i == n - 1);
                game_.step();
            }
        } else if (cmd == "press") {
            need(3);
            int p = pointer(t[1]);
            auto [px, py] = point(t, 2);
            game_.input().press(p, px, py);
        } else if (cmd == "move") {
            need(4);
            game_.input().move(pointer(t[1]), need_number(t[2], "x"), need_number(t[3], "y"));
        } else if (cmd == "release") {
            need(2);
            game_.input().release(pointer(t[1]));
        } else if (cmd == "tap") {
            need(3);
            int p = pointer(t[1]);
            auto [px, py] = point(t, 2);
            game_.input().press(p, px, py);
            game_.canvas()->set_enabled(false);
            game_.step();
            game_.input().release(p);
            game_.canvas()->set_enabled(shot_next_);
            game_.step();
        } else if (cmd == "spawn") {
            need(4);
            const auto& type = game_.types().get(t[1]);
            double d = t.size() > 4 ? need_number(t[4], "depth") : 0;
            game_.room().create(type, need_number(t[2], "x"), need_number(t[3], "y"), d);
        } else if (cmd == "set") {
            need(3);
            auto f = field(t[1]);
            f.entry->set(value(t[2]));
        } else if (cmd == "print") {
            need(2);
            out_ << where() << t[1] << " = " << show(field(t[1]).entry->get()) << "\n";
        } else if (cmd == "expect") {
            need(2);
            expect(t);
        } else if (cmd == "delete") {
            need(2);
            game_.storage().remove(t[1]);
        } else if (cmd == "write") {
            need(3);
            std::string text = t[2].size() && t[2][0] == '"' ? t[2].substr(1) : unescape(t[2]);
            if (!game_.storage().write_atomic(t[1], text))
                throw ScriptError("could not write " + t[1]);
        } else if (cmd == "shot") {
            need(2);
            if (!drawn_) throw ScriptError("shot before any step: no frame is drawn yet");
            if (!game_.canvas()->save_png(t[1])) throw ScriptError("could not write " + t[1]);
        } else if (cmd == "dump") {
            dump();
        } else {
            throw ScriptError("unknown command: " + cmd);
        }
    }

private:
    struct FieldRef {
        rt::Fields fields;
        const rt::Fields::Entry* entry = nullptr;
    };

    std::string where() const { return file_ + ":" + std::to_string(line_) + ": "; }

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
        double p = need_number(s, "pointer");
        if (p < 0 || p >= rt::pointer_count || p != std::floor(p))
            throw ScriptError("pointer must be 0 to 4: " + s);
        return int(p);
    }

    rt::Instance& first_of(const std::string& type) {
        const auto& info = game_.types().get(type);
        rt::Instance* i = game_.room().first(info);
        if (!i) throw ScriptError("no live instance of " + type);
        return *i;
    }

    std::pair<double, double> point(const std::vector<std::string>& t, std::size_t at) {
        if (t[at].size() > 1 && t[at][0] == '@') {
            auto& i = first_of(t[at].substr(1));
            return {i.x, i.y};
        }
        if (t.size() < at + 2) throw ScriptError("a point needs X and Y, or @TYPE");
        return {need_number(t[at], "x"), need_number(t[at + 1], "y")};
    }

    FieldRef field(const std::string& spec) {
        auto dot = spec.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size())
            throw ScriptError("a field is global.NAME or TYPE.NAME: " + spec);
        std::string owner = spec.substr(0, dot), name = spec.substr(dot + 1);
        FieldRef ref;
        if (owner == "global") {
            game_.state_record().describe(ref.fields);
        } else {
            auto& i = first_of(owner);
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
        if (parse_number(tok, d)) return d;
        if (tok.find('.') != std::string::npos) return field(tok).entry->get();
        throw ScriptError("a value is a number, a quoted text or a field: " + tok);
    }

    void check(bool ok, const std::string& expected, const std::string& found) {
        if (ok) {
            ++result_.passed;
            return;
        }
        ++result_.failed;
        out_ << where() << "expected " << expected << ", found " << found << "\n";
    }

    void expect(const std::vector<std::string>& t) {
        const std::string& what = t[1];
        auto need = [&](std::size_t n) {
            if (t.size() < n) throw ScriptError("too few arguments for expect " + what);
        };
        if (what == "count") {
            need(5);
            double n = game_.room().count(game_.types().get(t[2]));
            check(compare(n, t[3], need_number(t[4], "count")),
                  "count " + t[2] + " " + t[3] + " " + t[4], rt::to_text(n));
        } else if (what == "exists" || what == "absent") {
            need(3);
            bool there = game_.room().first(game_.types().get(t[2])) != nullptr;
            check(there == (what == "exists"), t[2] + (what == "exists" ? " exists" : " absent"),
                  there ? "present" : "none");
        } else if (what == "room") {
            need(3);
            if (!game_.find_room(t[2])) throw ScriptError("unknown room: " + t[2]);
            check(game_.room_name() == t[2], "room " + t[2], "room " + game_.room_name());
        } else if (what == "map") {
            need(6);
            auto loaded = game_.storage().load_map(t[2]);
            if (loaded.status != rt::MapStatus::ok) {
                check(false, "map " + t[2] + " " + t[3] + " " + t[4] + " " + t[5],
                      loaded.status == rt::MapStatus::missing ? "no such file"
                                                              : "unreadable: " + loaded.reason);
                return;
            }
            const rt::Value* v = loaded.map.find(t[3]);
            rt::Value want = value(t[5]);
            if (!v) {
                check(false, t[3] + " " + t[4] + " " + show(want), "no key " + t[3]);
                return;
            }
            check(compare(*v, t[4], want), t[2] + " " + t[3] + " " + t[4] + " " + show(want),
                  show(*v));
        } else if (what == "ini") {
            need(7);
            rt::IniFile ini(game_.storage(), t[2]);
            rt::Value want = value(t[6]);
            if (!ini.key_exists(t[3], t[4])) {
                check(false, t[3] + "/" + t[4] + " " + t[5] + " " + show(want),
                      "no key " + t[3] + "/" + t[4]);
                return;
            }
            double v = ini.read_real(t[3], t[4], std::nan(""));
            check(compare(v, t[5], want), t[3] + "/" + t[4] + " " + t[5] + " " + show(want),
                  rt::to_text(v));
        } else if (what == "file") {
            need(4);
            if (t[3] != "exists" && t[3] != "absent")
                throw ScriptError("expect file FILE exists|absent");
            bool there = game_.storage().exists(t[2]);
            check(there == (t[3] == "exists"), t[2] + " " + t[3], there ? "present" : "none");
        } else if (what == "sound") {
            need(4);
            if (t[3] != "playing" && t[3] != "silent")
                throw ScriptError("expect sound NAME playing|silent");
            if (!game_.audio().has_sound(t[2])) throw ScriptError("unknown sound: " + t[2]);
            bool on = game_.audio().is_playing(t[2]);
            check(on == (t[3] == "playing"), t[2] + " " + t[3], on ? "playing" : "silent");
        } else {
            need(4);
            rt::Value have = field(t[1]).entry->get();
            rt::Value want = value(t[3]);
            check(compare(have, t[2], want), t[1] + " " + t[2] + " " + show(want), show(have));
        }
    }

    void dump() {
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

    rt::Game& game_;
    std::ostream& out_;
    std::string file_;
    Result& result_;
    int line_ = 0;
    bool shot_next_ = false;
    bool drawn_ = false;
};

std::filesystem::path fresh_save_dir() {
    auto base = std::filesystem::temp_directory_path();
    std::random_device rd;
    for (int tries = 0; tries < 100; ++tries) {
        auto dir = base / ("shambler-scn-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        if (std::filesystem::create_directory(dir, ec)) return dir;
    }
    throw std::runtime_error("cannot make a save folder in " + base.string());
}

}  // namespace

Runner::Runner(GameFactory factory, std::ostream& out) : factory_(std::move(factory)), out_(out) {}

Result Runner::run_file(const std::filesystem::path& file, const std::filesystem::path& save_dir) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out_ << file.string() << ": cannot open\n";
        return {0, 1};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return run_text(ss.str(), file.string(), save_dir);
}

Result Runner::run_text(const std::string& text, const std::string& name,
                        const std::filesystem::path& save_dir) {
    Result result;
    bool temporary = save_dir.empty();
    std::filesystem::path dir = temporary ? fresh_save_dir() : save_dir;
    int line_no = 0;
    try {
        rt::GameOptions options;
        options.save_dir = dir;
        options.offscreen = true;
        options.audio = rt::AudioMode::recording;
        options.seed = 1;
        game_ = factory_(options);
        Session session(*game_, out_, name, result);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            line_no = int(i + 1);
            bool shot_next = false;
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                auto t = tokenize(lines[j]);
                if (t.empty()) continue;
                shot_next = t[0] == "shot";
                break;
            }
            session.set_shot_next(shot_next);
            session.run_line(line_no, lines[i]);
        }
    } catch (const std::exception& e) {
        ++result.failed;
        out_ << name << ":" << line_no << ": error: " << e.what() << "\n";
    }
    if (temporary) {
        game_.reset();  // the game's files go with its folder
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    out_ << result.passed << " passed, " << result.failed << " failed\n";
    return result;
}

}  // namespace scenario
