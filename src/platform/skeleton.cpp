// The rig parser and the skeleton player. A pose is computed lazily: advancing time or
// switching animations marks it stale, and the next query or draw rebuilds the bones' world
// transforms in bone order (parents come first, the parser guarantees it).
#include "platform/skeleton.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "platform/canvas.h"
#include "platform/sprite.h"

namespace rt {

namespace {

constexpr double pi = 3.14159265358979323846;

double rad(double deg) { return deg * pi / 180.0; }
double deg(double rad) { return rad * 180.0 / pi; }

/// The difference b - a brought into (-180, 180], so that a blend turns the short way.
double short_angle(double a, double b) {
    // fmod keeps the sign of b - a and stays strictly within 360 either way, so one correction
    // below is enough. From 350 to 10 gives -340 and then 20; from 10 to 350 gives 340 and then
    // -20. An exact half turn comes out as +180 from either side.
    double d = std::fmod(b - a, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Quotes are already removed from text, and eq is an index into that stripped text, so fields can
// split with it directly.
struct Token {
    std::string text;
    std::size_t eq = std::string::npos;  // position of an unquoted '=' (a key=value field)
};

}  // namespace

// Reads a rig line by line into a Rig; every error carries "file:line: ".
class RigParser {
public:
    // Entries go straight into the caller's rig as lines are read, so an error leaves it half
    // filled; Rig::parse then drops it while the exception unwinds.
    RigParser(Rig& rig, std::string source) : rig_(rig), source_(std::move(source)) {}

    // Lines count from 1, and a last line without a newline is still parsed. References to slots
    // as a whole can only be settled in finish, after the last line.
    void run(std::string_view text) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++line_;
            std::string_view l = text.substr(start, end - start);
            // Without this, a file with CRLF line ends would carry the '\r' into the last token of
            // each line, and a number there would be rejected.
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            parse_line(l);
            start = end + 1;
        }
        finish();
    }

private:
    // Being noreturn lets value-returning callers such as interp end in fail without a dummy
    // return.
    [[noreturn]] void fail(const std::string& msg) const { fail_at(line_, msg); }
    [[noreturn]] void fail_at(int line, const std::string& msg) const {
        throw std::runtime_error(source_ + ":" + std::to_string(line) + ": " + msg);
    }

    // Splits at spaces and tabs; an unquoted '#' ends the line even in the middle of a token.
    // Quotes may open anywhere in a token, as in sprite="big arm", and have no escape form. A bare
    // pair of quotes yields an empty token, which name_at rejects as a name.
    std::vector<Token> tokenize(std::string_view l) const {
        std::vector<Token> out;
        std::size_t i = 0;
        while (i < l.size()) {
            if (l[i] == ' ' || l[i] == '\t') { ++i; continue; }
            if (l[i] == '#') break;
            Token t;
            bool quoted = false, any = false;
            while (i < l.size() && (quoted || (l[i] != ' ' && l[i] != '\t' && l[i] != '#'))) {
                char ch = l[i++];
                any = true;
                if (ch == '"') { quoted = !quoted; continue; }
                // Only the first unquoted '=' splits, so a=b=c is key a with value b=c. A fully
                // quoted "a=b" keeps eq at npos and counts as a plain name.
                if (ch == '=' && !quoted && t.eq == std::string::npos) t.eq = t.text.size();
                t.text += ch;
            }
            if (quoted) fail("unterminated quote");
            if (any) out.push_back(std::move(t));
        }
        return out;
    }

    // from_chars ignores the locale but refuses a leading '+', so that is skipped by hand.
    // Requiring p == e rejects trailing text such as 12px, and isfinite rejects inf and nan, which
    // from_chars would accept.
    double number(const std::string& s, std::string_view what) const {
        double v = 0;
        const char* b = s.data();
        const char* e = b + s.size();
        if (!s.empty() && *b == '+') ++b;
        auto [p, ec] = std::from_chars(b, e, v);
        if (s.empty() || ec != std::errc() || p != e || !std::isfinite(v))
            fail("bad number '" + s + "' for " + std::string(what));
        return v;
    }

    // The index i is the place just after the key's values. A key that ends there is linear, and
    // anything beyond the interpolation word is an error.
    Interp interp(const std::vector<Token>& t, std::size_t i) const {
        if (i >= t.size()) return Interp::linear;
        if (i + 1 < t.size()) fail("unexpected '" + t[i + 1].text + "'");
        const std::string& s = t[i].text;
        if (s == "linear") return Interp::linear;
        if (s == "stepped") return Interp::stepped;
        if (s == "smooth") return Interp::smooth;
        fail("unknown interpolation '" + s + "' (linear, stepped or smooth)");
    }

    // Splits the tokens from `first` on into key=value fields, rejecting keys not allowed.
    std::unordered_map<std::string, std::string> fields(const std::vector<Token>& t,
                                                        std::size_t first,
                                                        std::initializer_list<const char*> allowed) const {
        // A value may be empty here: "attachment=" stores an empty string, and it is up to the
        // caller whether that is allowed. Numeric fields reject it through number.
        std::unordered_map<std::string, std::string> f;
        for (std::size_t i = first; i < t.size(); ++i) {
            if (t[i].eq == std::string::npos) fail("expected key=value, found '" + t[i].text + "'");
            std::string key = t[i].text.substr(0, t[i].eq);
            bool ok = std::any_of(allowed.begin(), allowed.end(),
                                  [&](const char* a) { return key == a; });
            if (!ok) fail("unknown field '" + key + "'");
            if (f.count(key)) fail("field '" + key + "' given twice");
            f[key] = t[i].text.substr(t[i].eq + 1);
        }
        return f;
    }

    // The default covers only an absent key; a key that is present with a malformed value fails
    // instead of falling back.
    double num_field(const std::unordered_map<std::string, std::string>& f, const char* key,
                     double def) const {
        auto it = f.find(key);
        return it == f.end() ? def : number(it->second, key);
    }

    // A token with an unquoted '=' is a field, not a name, so "bone parent=hip" reports a missing
    // bone name. The returned reference points into t and lives as long as the token list.
    const std::string& name_at(const std::vector<Token>& t, std::size_t i, const char* what) const {
        if (i >= t.size() || t[i].eq != std::string::npos) fail(std::string("missing ") + what);
        if (t[i].text.empty()) fail(std::string("empty ") + what);
        return t[i].text;
    }

    // Looks only at bones read so far, so a slot or key line must come after the bone it names.
    // The same holds for slot_ref.
    int bone_ref(const std::string& name) const {
        int b = rig_.bone_index(name);
        if (b < 0) fail("unknown bone '" + name + "'");
        return b;
    }
    int slot_ref(const std::string& name) const {
        int s = rig_.slot_index(name);
        if (s < 0) fail("unknown slot '" + name + "'");
        return s;
    }

    void parse_line(std::string_view l) {
        std::vector<Token> t = tokenize(l);
        if (t.empty()) return;
        const std::string& kw = t[0].text;
        if (kw == "bone") bone(t);
        else if (kw == "slot") slot(t);
        else if (kw == "attachment") attachment(t);
        else if (kw == "animation") animation(t);
        else if (kw == "rotate" || kw == "translate" || kw == "scale") bone_key(t);
        else if (kw == "attach") attach_key(t);
        else fail("unknown keyword '" + kw + "'");
    }

    // The new bone is registered only at the end, so it cannot name itself as parent. A parent's
    // index is therefore lower than its child's, which update_pose relies on when it walks the
    // bones once from front to back.
    void bone(const std::vector<Token>& t) {
        BoneData b;
        b.name = name_at(t, 1, "bone name");
        if (rig_.bone_index(b.name) >= 0) fail("bone '" + b.name + "' defined twice");
        auto f = fields(t, 2, {"parent", "x", "y", "rot", "sx", "sy", "len"});
        if (auto it = f.find("parent"); it != f.end()) {
            b.parent = rig_.bone_index(it->second);
            if (b.parent < 0) fail("parent bone '" + it->second + "' is not defined before");
        }
        b.x = num_field(f, "x", 0);
        b.y = num_field(f, "y", 0);
        b.rotation = num_field(f, "rot", 0);
        b.scale_x = num_field(f, "sx", 1);
        b.scale_y = num_field(f, "sy", 1);
        b.length = num_field(f, "len", 0);
        // The index is taken before push_back, when the current size is exactly the place the bone
        // will get. Slots and animations are registered in the same order.
        rig_.bone_names_[b.name] = int(rig_.bones_.size());
        rig_.bones_.push_back(std::move(b));
    }

    void slot(const std::vector<Token>& t) {
        SlotData s;
        s.name = name_at(t, 1, "slot name");
        if (rig_.slot_index(s.name) >= 0) fail("slot '" + s.name + "' defined twice");
        auto f = fields(t, 2, {"bone", "attachment"});
        auto b = f.find("bone");
        if (b == f.end()) fail("slot '" + s.name + "' needs bone=");
        s.bone = bone_ref(b->second);
        // An attachment line needs its slot to exist already, so the default named here cannot be
        // looked up yet. It is noted with its line number and resolved in finish; an empty value
        // notes nothing.
        if (auto a = f.find("attachment"); a != f.end() && !a->second.empty())
            pending_defaults_.push_back({int(rig_.slots_.size()), a->second, line_});
        rig_.slot_names_[s.name] = int(rig_.slots_.size());
        rig_.slots_.push_back(std::move(s));
    }

    void attachment(const std::vector<Token>& t) {
        int s = slot_ref(name_at(t, 1, "slot name"));
        AttachmentData a;
        a.name = name_at(t, 2, "attachment name");
        // attach_key reads this word as "show nothing", so an attachment with that name could
        // never be selected by a key.
        if (a.name == "none") fail("'none' is reserved for no attachment");
        if (rig_.attachment_index(s, a.name) >= 0)
            fail("attachment '" + a.name + "' defined twice for slot '" + rig_.slots_[s].name + "'");
        auto f = fields(t, 3, {"sprite", "frame", "x", "y", "rot", "sx", "sy"});
        auto sp = f.find("sprite");
        if (sp == f.end() || sp->second.empty()) fail("attachment '" + a.name + "' needs sprite=");
        a.sprite = sp->second;
        a.frame = num_field(f, "frame", 0);
        a.x = num_field(f, "x", 0);
        a.y = num_field(f, "y", 0);
        a.rotation = num_field(f, "rot", 0);
        a.scale_x = num_field(f, "sx", 1);
        a.scale_y = num_field(f, "sy", 1);
        rig_.slots_[std::size_t(s)].attachments.push_back(std::move(a));
    }

    void animation(const std::vector<Token>& t) {
        Animation a;
        a.name = name_at(t, 1, "animation name");
        if (rig_.animation_index(a.name) >= 0) fail("animation '" + a.name + "' defined twice");
        auto f = fields(t, 2, {"duration", "loop"});
        if (!f.count("duration")) fail("animation '" + a.name + "' needs duration=");
        a.duration = num_field(f, "duration", 0);
        // local_time takes the remainder by the duration for a looping animation, and a duration
        // of 0 would turn the clock into NaN.
        if (a.duration <= 0) fail("animation '" + a.name + "' needs a duration above 0");
        if (auto it = f.find("loop"); it != f.end()) {
            if (it->second == "yes") a.loop = true;
            else if (it->second == "no") a.loop = false;
            else fail("loop must be yes or no, not '" + it->second + "'");
        }
        rig_.animation_names_[a.name] = int(rig_.animations_.size());
        rig_.animations_.push_back(std::move(a));
    }

    // Key lines belong to the most recent animation line. The reference points into the animations
    // vector, so it must not be kept across the adding of another animation.
    Animation& current_animation(const std::string& kw) {
        if (rig_.animations_.empty()) fail("'" + kw + "' key before any animation");
        return rig_.animations_.back();
    }

    // Both ends of the range are allowed. In a looping animation the clock wraps to 0 on reaching
    // the duration, so a key placed there is approached by interpolation but not itself reached.
    double key_time(const Animation& a, const std::vector<Token>& t) const {
        if (t.size() < 3 || t[2].eq != std::string::npos) fail("missing key time");
        double time = number(t[2].text, "key time");
        if (time < 0 || time > a.duration)
            fail("key time " + t[2].text + " outside the animation's 0 to " +
                 to_text(Value(a.duration)) + " s");
        return time;
    }

    // The tokens are keyword, bone, time, one or two values and an optional interpolation. For
    // rotate the value is token 3 and the interpolation token 4; translate and scale use tokens 3
    // and 4, with the interpolation at 5.
    void bone_key(const std::vector<Token>& t) {
        const std::string& kw = t[0].text;
        Animation& a = current_animation(kw);
        int b = bone_ref(name_at(t, 1, "bone name"));
        BoneKey k;
        k.time = key_time(a, t);
        std::size_t values = kw == "rotate" ? 1 : 2;
        if (t.size() < 3 + values) fail("'" + kw + "' needs " + std::to_string(values) + " value(s)");
        k.a = number(t[3].text, kw);
        k.b = values == 2 ? number(t[4].text, kw) : 0;
        k.interp = interp(t, 3 + values);

        // A bone has at most one timeline per animation, created by its first key, and its three
        // channels are filled independently.
        auto tl = std::find_if(a.bones.begin(), a.bones.end(),
                               [&](const BoneTimeline& x) { return x.bone == b; });
        if (tl == a.bones.end()) {
            a.bones.push_back(BoneTimeline{b, {}, {}, {}});
            tl = a.bones.end() - 1;
        }
        auto& keys = kw == "rotate" ? tl->rotate : kw == "translate" ? tl->translate : tl->scale;
        // Times must rise strictly within one channel: sample searches them by bisection and
        // divides by the gap between neighbours. Different channels may interleave freely, so a
        // rotate key at 0.5 may precede a translate key at 0.2.
        if (!keys.empty() && k.time <= keys.back().time)
            fail("key time " + t[2].text + " does not follow the previous " + kw + " key");
        keys.push_back(k);
    }

    // The attachment must already be defined for the slot, unlike a slot's default, which may be
    // defined later. Times rise strictly here too, so shown_attachment can take the last key that
    // has been reached.
    void attach_key(const std::vector<Token>& t) {
        Animation& a = current_animation("attach");
        int s = slot_ref(name_at(t, 1, "slot name"));
        AttachKey k;
        k.time = key_time(a, t);
        const std::string& name = name_at(t, 3, "attachment name");
        if (t.size() > 4) fail("unexpected '" + t[4].text + "'");
        if (name != "none") {
            k.attachment = rig_.attachment_index(s, name);
            if (k.attachment < 0)
                fail("slot '" + rig_.slots_[std::size_t(s)].name + "' has no attachment '" + name + "'");
        }
        auto tl = std::find_if(a.slots.begin(), a.slots.end(),
                               [&](const SlotTimeline& x) { return x.slot == s; });
        if (tl == a.slots.end()) {
            // A timeline is added only when a key is about to be stored in it, so in a rig that
            // parsed successfully it is not empty; shown_attachment reads keys.front() without a
            // check.
            a.slots.push_back(SlotTimeline{s, {}});
            tl = a.slots.end() - 1;
        }
        if (!tl->keys.empty() && k.time <= tl->keys.back().time)
            fail("key time " + t[2].text + " does not follow the previous attach key");
        tl->keys.push_back(k);
    }

    void finish() {
        // The stored line makes an unknown default point at the slot line that asked for it, not
        // at the end of the file.
        for (const auto& p : pending_defaults_) {
            int a = rig_.attachment_index(p.slot, p.name);
            if (a < 0)
                fail_at(p.line, "slot '" + rig_.slots_[std::size_t(p.slot)].name +
                                    "' has no attachment '" + p.name + "'");
            rig_.slots_[std::size_t(p.slot)].default_attachment = a;
        }
        if (rig_.bones_.empty()) fail_at(std::max(line_, 1), "the rig has no bones");
    }

    struct PendingDefault {
        int slot;
        std::string name;
        int line;
    };

    Rig& rig_;
    std::string source_;
    int line_ = 0;
    std::vector<PendingDefault> pending_defaults_;
};

std::unique_ptr<Rig> Rig::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot open the rig file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error(file.string() + ": cannot read the rig file");
    return parse(text.str(), file.string());
}

// The source string is used only as the prefix of error messages. A rig is returned only when the
// whole text parsed and finish succeeded.
std::unique_ptr<Rig> Rig::parse(std::string_view text, const std::string& source) {
    auto rig = std::make_unique<Rig>();
    RigParser(*rig, source).run(text);
    return rig;
}

namespace {
// Returns -1 for an unknown name; the parser and the player both test for a negative index and
// raise their own errors.
template <class Map>
int find_index(const Map& m, std::string_view name) {
    auto it = m.find(std::string(name));
    return it == m.end() ? -1 : it->second;
}
}  // namespace

int Rig::bone_index(std::string_view name) const { return find_index(bone_names_, name); }
int Rig::slot_index(std::string_view name) const { return find_index(slot_names_, name); }
int Rig::animation_index(std::string_view name) const {
    return find_index(animation_names_, name);
}

int Rig::attachment_index(int slot, std::string_view name) const {
    if (slot < 0 || slot >= int(slots_.size())) return -1;
    const auto& atts = slots_[std::size_t(slot)].attachments;
    for (std::size_t i = 0; i < atts.size(); ++i)
        if (atts[i].name == name) return int(i);
    return -1;
}

// ---------------------------------------------------------------------------------------

namespace {

/// The value of a channel at time t (a, b), or false when the channel has no keys.
bool sample(const std::vector<BoneKey>& keys, double t, double& a, double& b) {
    // On false, a and b are left untouched, and the caller must not read them.
    if (keys.empty()) return false;
    // Before the first key and after the last one the nearest key's value holds. A looping
    // animation is not interpolated across the wrap, so its first and last keys should match for a
    // seamless loop.
    if (t <= keys.front().time) { a = keys.front().a; b = keys.front().b; return true; }
    if (t >= keys.back().time) { a = keys.back().a; b = keys.back().b; return true; }
    // Finds the first key later than t. The two returns above leave t strictly between the first
    // and last key, so next is neither begin nor end and next - 1 exists.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](double v, const BoneKey& k) { return v < k.time; });
    const BoneKey& k1 = *(next - 1);
    const BoneKey& k2 = *next;
    // The earlier key's interpolation governs the stretch up to the next key.
    if (k1.interp == Interp::stepped) { a = k1.a; b = k1.b; return true; }
    // With values 0 and 90 at times 0 and 2, t = 0.5 gives f = 0.25: linear yields 22.5, while
    // smooth turns f into 0.15625 and yields 14.0625. Rotation is not shortened here, so keys of 0
    // and 720 make two full turns.
    double f = (t - k1.time) / (k2.time - k1.time);
    if (k1.interp == Interp::smooth) f = f * f * (3 - 2 * f);
    a = k1.a + (k2.a - k1.a) * f;
    b = k1.b + (k2.b - k1.b) * f;
    return true;
}

/// The animation's clock at a track time: wrapped when looping, held at the end when not.
double local_time(const Animation& a, double t) {
    // With a duration of 2, a track time of 5 samples at 1, and exactly 2 samples at 0.
    if (a.loop) return std::fmod(t, a.duration);
    return std::min(t, a.duration);
}

// The share of a newer track over those below it, from 0 to 1: 0.1 s into a 0.4 s mix gives 0.25.
// No mix time means full weight at once and avoids dividing by zero.
double weight(double elapsed, double mix) { return mix <= 0 ? 1 : std::min(1.0, elapsed / mix); }

}  // namespace

// Keeps a pointer to the rig, which must outlive the player. Slots start with the rig's default
// attachments.
SkeletonPlayer::SkeletonPlayer(const Rig& rig) : rig_(&rig) {
    for (const auto& s : rig.slots()) slot_attachment_.push_back(s.default_attachment);
    world_.resize(rig.bones().size());
}

// Pushes a new track on top; the older ones stay and keep running beneath it while it fades in.
// Without a mix time the older tracks are dropped at once. The mix is looked up before that, since
// it depends on the animation being left.
void SkeletonPlayer::set_animation(std::string_view name) {
    int a = rig_->animation_index(name);
    if (a < 0)
        throw std::invalid_argument("rig has no animation '" + std::string(name) + "'");
    // Naming the current animation again does nothing, so it can be called every step without
    // restarting. For the same reason it does not replay a finished one.
    if (!tracks_.empty() && tracks_.back().animation == a) return;
    Track t;
    t.animation = a;
    t.mix_time = tracks_.empty() ? 0 : mix_for(tracks_.back().animation, a);
    if (t.mix_time <= 0) tracks_.clear();
    tracks_.push_back(t);
    pose_dirty_ = true;
}

void SkeletonPlayer::set_mix(std::string_view from, std::string_view to, double seconds) {
    int f = rig_->animation_index(from), t = rig_->animation_index(to);
    if (f < 0 || t < 0)
        throw std::invalid_argument("rig has no animation '" + std::string(f < 0 ? from : to) + "'");
    // Each ordered pair gets its own key: with 5 animations, going from 2 to 3 is stored under 13.
    // The reverse direction is a separate entry and uses the default mix unless set as well.
    mixes_[std::size_t(f) * rig_->animations().size() + std::size_t(t)] = std::max(0.0, seconds);
}

void SkeletonPlayer::set_default_mix(double seconds) { default_mix_ = std::max(0.0, seconds); }

double SkeletonPlayer::mix_for(int from, int to) const {
    auto it = mixes_.find(std::size_t(from) * rig_->animations().size() + std::size_t(to));
    return it == mixes_.end() ? default_mix_ : it->second;
}

void SkeletonPlayer::set_time_scale(double scale) { time_scale_ = scale; }

// The time scale affects fades as well as playback. A negative product is clamped to 0, so a
// negative scale freezes the player instead of running it backwards.
void SkeletonPlayer::advance(double seconds) {
    double dt = std::max(0.0, seconds * time_scale_);
    if (dt == 0 || tracks_.empty()) return;
    for (auto& t : tracks_) {
        t.time += dt;
        t.mix_elapsed += dt;
    }
    // Once a track has fully faded in, everything under it is hidden and can go.
    for (std::size_t i = tracks_.size(); i-- > 1;)
        if (weight(tracks_[i].mix_elapsed, tracks_[i].mix_time) >= 1) {
            // The search runs from the newest track down and stops above the bottom one, which has
            // nothing beneath it. With tracks A, B and C where B has fully faded in and C has not,
            // A is erased and C goes on blending over B.
            tracks_.erase(tracks_.begin(), tracks_.begin() + std::ptrdiff_t(i));
            break;
        }
    pose_dirty_ = true;
}

// The static empty string gives the reference something lasting to point at when nothing has been
// set.
const std::string& SkeletonPlayer::current_animation() const {
    static const std::string none;
    return tracks_.empty() ? none : rig_->animations()[std::size_t(tracks_.back().animation)].name;
}

// This time is not wrapped, so for a looping animation it keeps growing past the duration.
double SkeletonPlayer::animation_time() const {
    return tracks_.empty() ? 0 : tracks_.back().time;
}

// Looks at the newest track only, and does not wait for its fade-in. A looping animation never
// finishes.
bool SkeletonPlayer::finished() const {
    if (tracks_.empty()) return false;
    const Animation& a = rig_->animations()[std::size_t(tracks_.back().animation)];
    return !a.loop && tracks_.back().time >= a.duration;
}

// An empty attachment name hides the slot. The choice is remembered but shows only while no active
// track keys the slot. The pose is not marked stale, because attachments are looked up at each
// draw and do not move bones.
void SkeletonPlayer::set_attachment(std::string_view slot, std::string_view attachment) {
    int s = rig_->slot_index(slot);
    if (s < 0) throw std::invalid_argument("rig has no slot '" + std::string(slot) + "'");
    int a = -1;
    if (!attachment.empty()) {
        a = rig_->attachment_index(s, attachment);
        if (a < 0)
            throw std::invalid_argument("slot '" + std::string(slot) + "' has no attachment '" +
                                        std::string(attachment) + "'");
    }
    slot_attachment_[std::size_t(s)] = a;
}

// Attachments switch at once instead of blending: a new animation that keys the slot decides even
// at weight 0. When advance drops an older track that keyed the slot, the slot falls back to its
// own choice.
int SkeletonPlayer::shown_attachment(int slot) const {
    // The newest animation that keys the slot decides; otherwise the slot's own choice.
    for (auto t = tracks_.rbegin(); t != tracks_.rend(); ++t) {
        const Animation& an = rig_->animations()[std::size_t(t->animation)];
        for (const auto& tl : an.slots) {
            if (tl.slot != slot) continue;
            double lt = local_time(an, t->time);
            // The first key also covers the time before it: with keys at 0.5 and 1.0, a clock of
            // 0.2 shows the first and 1.0 already shows the second.
            int shown = tl.keys.front().attachment;
            for (const auto& k : tl.keys)
                if (k.time <= lt) shown = k.attachment;
            return shown;
        }
    }
    return slot_attachment_[std::size_t(slot)];
}

// The view points at the name stored in the rig and is empty when the slot shows nothing.
std::string_view SkeletonPlayer::attachment(std::string_view slot) const {
    int s = rig_->slot_index(slot);
    if (s < 0) throw std::invalid_argument("rig has no slot '" + std::string(slot) + "'");
    int a = shown_attachment(s);
    return a < 0 ? std::string_view() : rig_->slots()[std::size_t(s)].attachments[std::size_t(a)].name;
}

// Keys are relative to the rig's own placement of the bone: rotation and translation are added,
// scale is multiplied. A bone at 30 degrees with a key of 15 stands at 45, and a scale of 2 with a
// key of 0.5 gives 1. Bones or channels without keys keep the rig's values.
void SkeletonPlayer::pose_track(const Track& t, std::vector<Local>& out) const {
    const auto& bones = rig_->bones();
    out.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i)
        out[i] = {bones[i].x, bones[i].y, bones[i].rotation, bones[i].scale_x, bones[i].scale_y};
    const Animation& an = rig_->animations()[std::size_t(t.animation)];
    double lt = local_time(an, t.time);
    for (const auto& tl : an.bones) {
        Local& l = out[std::size_t(tl.bone)];
        double a, b;
        if (sample(tl.rotate, lt, a, b)) l.rotation += a;
        if (sample(tl.translate, lt, a, b)) { l.x += a; l.y += b; }
        if (sample(tl.scale, lt, a, b)) { l.scale_x *= a; l.scale_y *= b; }
    }
}

// Const for its callers, yet it refreshes the cached transforms and reuses the scratch buffers.
// Code that reads world_ must call it first.
void SkeletonPlayer::update_pose() const {
    if (!pose_dirty_) return;
    const auto& bones = rig_->bones();
    std::vector<Local>& pose = scratch_a_;
    if (tracks_.empty()) {
        pose.resize(bones.size());
        for (std::size_t i = 0; i < bones.size(); ++i)
            pose[i] = {bones[i].x, bones[i].y, bones[i].rotation, bones[i].scale_x, bones[i].scale_y};
    } else {
        pose_track(tracks_.front(), pose);
        // Tracks are blended from oldest to newest, each over the result so far. With x values 0,
        // 10 and 20 and both newer weights at 0.5, x becomes 5 and then 12.5. The bottom track's
        // own weight is not used.
        for (std::size_t ti = 1; ti < tracks_.size(); ++ti) {
            pose_track(tracks_[ti], scratch_b_);
            double w = weight(tracks_[ti].mix_elapsed, tracks_[ti].mix_time);
            for (std::size_t i = 0; i < pose.size(); ++i) {
                Local& p = pose[i];
                const Local& q = scratch_b_[i];
                p.x += (q.x - p.x) * w;
                p.y += (q.y - p.y) * w;
                // Going from 170 to -170 at half weight gives 180; a plain blend of the numbers
                // would swing through 0.
                p.rotation += short_angle(p.rotation, q.rotation) * w;
                p.scale_x += (q.scale_x - p.scale_x) * w;
                p.scale_y += (q.scale_y - p.scale_y) * w;
            }
        }
    }
    world_.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Local& l = pose[i];
        // Scale is applied before rotation. A turn of 90 degrees takes the point (1, 0) to (0,
        // -1), which is up on the screen.
        double r = rad(l.rotation), cs = std::cos(r), sn = std::sin(r);
        // Counter-clockwise on a y-down screen: x' = x cos + y sin, y' = -x sin + y cos.
        Affine m{cs * l.scale_x, sn * l.scale_y, -sn * l.scale_x, cs * l.scale_y, l.x, l.y};
        if (bones[i].parent >= 0) {
            const Affine& p = world_[std::size_t(bones[i].parent)];
            // Parent times local, so the child inherits the parent's rotation, scale and position.
            // The right side is built completely from the old m before it is assigned.
            m = {p.a * m.a + p.b * m.c, p.a * m.b + p.b * m.d,
                 p.c * m.a + p.d * m.c, p.c * m.b + p.d * m.d,
                 p.a * m.tx + p.b * m.ty + p.tx, p.c * m.tx + p.d * m.ty + p.ty};
        }
        world_[i] = m;
    }
    pose_dirty_ = false;
}

// The result is in the rig's own space, without the position and scale passed to draw.
BonePose SkeletonPlayer::world_pose(std::string_view bone) const {
    int b = rig_->bone_index(bone);
    if (b < 0) throw std::invalid_argument("rig has no bone '" + std::string(bone) + "'");
    update_pose();
    const Affine& m = world_[std::size_t(b)];
    BonePose p;
    p.x = m.tx;
    p.y = m.ty;
    // The minus sign undoes the y-down layout of the matrix. scale_x comes out as a length and so
    // is not negative: a bone mirrored in x reads as a half turn with a negative scale_y. Skew
    // from unevenly scaled parents has no place in BonePose and is lost.
    p.rotation = deg(std::atan2(-m.c, m.a));
    p.scale_x = std::hypot(m.a, m.c);
    p.scale_y = p.scale_x == 0 ? 0 : (m.a * m.d - m.b * m.c) / p.scale_x;
    return p;
}

// Entries follow slot order, which draw uses as back to front. They point at attachments inside
// the rig, so they must not outlive it.
void SkeletonPlayer::place_parts(double x, double y, double xscale, double yscale,
                                 std::vector<PartPlacement>& out) const {
    update_pose();
    out.clear();
    const auto& slots = rig_->slots();
    for (std::size_t s = 0; s < slots.size(); ++s) {
        int ai = shown_attachment(int(s));
        // Hidden slots get no entry, so an index into out is not a slot index; that is why each
        // part carries its slot.
        if (ai < 0) continue;
        const AttachmentData& at = slots[s].attachments[std::size_t(ai)];
        const Affine& bw = world_[std::size_t(slots[s].bone)];
        double r = rad(at.rotation), cs = std::cos(r), sn = std::sin(r);
        Affine l{cs * at.scale_x, sn * at.scale_y, -sn * at.scale_x, cs * at.scale_y, at.x, at.y};
        // Bone, then the attachment's own placement, then the figure's position and scale.
        Affine m{bw.a * l.a + bw.b * l.c, bw.a * l.b + bw.b * l.d,
                 bw.c * l.a + bw.d * l.c, bw.c * l.b + bw.d * l.d,
                 bw.a * l.tx + bw.b * l.ty + bw.tx, bw.c * l.tx + bw.d * l.ty + bw.ty};
        // The figure's scale acts on the screen axes after the bones, so xscale = -1 mirrors the
        // whole figure about x. The position is added unscaled.
        m = {m.a * xscale, m.b * xscale, m.c * yscale, m.d * yscale, x + m.tx * xscale,
             y + m.ty * yscale};
        // Split into the rotate-after-scale form Canvas::sprite takes. A mirrored transform
        // keeps the mirror on x so that an unrotated mirrored part gets angle 0.
        double det = m.a * m.d - m.b * m.c;
        // For an unrotated part with xscale = -1, a is -1, d is 1 and det is -1, so sx becomes -1,
        // yscale 1 and the angle 0. Without the sign flip it would be a half turn with a yscale of
        // -1.
        double sx = std::hypot(m.a, m.c);
        if (det < 0) sx = -sx;
        PartPlacement p;
        p.slot = int(s);
        p.attachment = &at;
        p.x = m.tx;
        p.y = m.ty;
        p.xscale = sx;
        p.yscale = sx == 0 ? 0 : det / sx;
        p.angle = sx == 0 ? 0 : deg(std::atan2(-m.c / sx, m.a / sx));
        out.push_back(p);
    }
}

// sprites_ holds plain pointers from the lookup, so this must run before the next draw whenever
// those sprites are replaced or freed.
void SkeletonPlayer::forget_sprites() {
    sprites_.clear();
    sprites_resolved_ = false;
}

void SkeletonPlayer::draw(Canvas& canvas, const SpriteLookup& sprites, double x, double y,
                          double xscale, double yscale, Colour tint, double alpha) {
    const auto& slots = rig_->slots();
    // The lookup runs for every attachment, shown or not, and its results are kept until
    // forget_sprites. A different lookup passed in the meantime has no effect, and a missing
    // sprite is reported once instead of at each draw.
    if (!sprites_resolved_) {
        sprites_.assign(slots.size(), {});
        for (std::size_t s = 0; s < slots.size(); ++s)
            for (const auto& at : slots[s].attachments) {
                const Sprite* sp = sprites ? sprites(at.sprite) : nullptr;
                if (!sp)
                    std::cerr << "skeleton: no sprite '" << at.sprite << "' for attachment '"
                              << at.name << "' of slot '" << slots[s].name << "'\n";
                // A null is stored too, so that positions here keep matching the slot's attachment
                // list.
                sprites_[s].push_back(sp);
            }
        sprites_resolved_ = true;
    }
    place_parts(x, y, xscale, yscale, parts_);
    for (const auto& p : parts_) {
        // The part's pointer leads into this slot's attachments vector, so the distance from its
        // start is the attachment index.
        auto ai = std::size_t(p.attachment - slots[std::size_t(p.slot)].attachments.data());
        const Sprite* sp = sprites_[std::size_t(p.slot)][ai];
        if (sp)
            canvas.sprite(*sp, p.attachment->frame, p.x, p.y, p.xscale, p.yscale, p.angle, tint,
                          alpha);
    }
}

}  // namespace rt
