// Loading the baked asset folder: one manifest line an asset, each checked as it is read so
// that a broken build stops the game at start with the file to blame.
#include "platform/assets.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/font.h"
#include "platform/texture.h"
#include "platform/types.h"

#if __has_include("platform/audio.h")
#include "platform/audio.h"
#define SHAMBLER_HAVE_AUDIO 1
#endif

namespace rt {

Assets::Assets() : textures_(std::make_unique<TextureStore>()) {}
Assets::~Assets() = default;

void Assets::clear() {
    fonts_.clear();
    sprites_.clear();
    sounds_.clear();
    rigs_.clear();
    textures_->clear();
}

namespace {

std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t sp = line.find(' ', start);
        if (sp == std::string::npos) sp = line.size();
        out.push_back(line.substr(start, sp - start));
        start = sp + 1;
    }
    return out;
}

bool parse_int(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_real(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_mask(const std::string& s, MaskKind& out) {
    if (s == "box") out = MaskKind::box;
    else if (s == "bbox") out = MaskKind::bbox;
    else if (s == "precise") out = MaskKind::precise;
    else return false;
    return true;
}

template <class Map>
auto& lookup(const Map& m, std::string_view name, const char* what) {
    auto it = m.find(name);
    if (it == m.end()) throw UnknownName(std::string("unknown ") + what + " '" + std::string(name) + "'");
    return *it->second;
}

}  // namespace

void Assets::load(const std::filesystem::path& dir, SDL_Renderer* r, Audio* audio) {
    const auto manifest = dir / "manifest.txt";
    std::ifstream in(manifest);
    if (!in) throw AssetError("missing asset manifest " + manifest.string());

    int line_no = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto bad = [&](const std::string& why) {
            return AssetError(manifest.string() + " line " + std::to_string(line_no) + ": " + why +
                              " in '" + line + "'");
        };
        auto f = split_fields(line);
        const std::string& kind = f[0];
        auto expect = [&](std::size_t n, const char* form) {
            if (f.size() != n) throw bad(std::string("expected '") + form + "'");
            for (const auto& field : f)
                if (field.empty()) throw bad("empty field (fields are separated by one space)");
        };
        auto check_file = [&](const std::filesystem::path& p) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(p, ec)) throw AssetError("missing file " + p.string());
        };

        if (kind == "sprite") {
            expect(6, "sprite NAME FRAMES XORIGIN YORIGIN MASK");
            int frames = 0;
            double xo = 0, yo = 0;
            MaskKind mask{};
            if (!parse_int(f[2], frames) || frames < 1) throw bad("bad frame count " + f[2]);
            if (!parse_real(f[3], xo) || !parse_real(f[4], yo)) throw bad("bad origin");
            if (!parse_mask(f[5], mask)) throw bad("mask must be box, bbox or precise, not " + f[5]);
            std::vector<std::filesystem::path> files;
            for (int i = 0; i < frames; ++i)
                files.push_back(dir / "sprites" / (f[1] + "_" + std::to_string(i) + ".png"));
            add_sprite(load_sprite(r, f[1], frames, xo, yo, mask, files, *textures_));
        } else if (kind == "font") {
            expect(2, "font NAME");
            fonts_[f[1]] = Font::load(r, dir / "fonts" / (f[1] + ".png"), dir / "fonts" / (f[1] + ".fnt"));
        } else if (kind == "sound") {
            expect(3, "sound NAME FILE");
            auto p = dir / f[2];
            check_file(p);
            sounds_[f[1]] = p;
#ifdef SHAMBLER_HAVE_AUDIO
            if (audio) {
                try {
                    audio->add_sound(f[1], p);
                } catch (const std::exception& e) {
                    throw bad(e.what());
                }
            }
#endif
        } else if (kind == "rig") {
            expect(3, "rig NAME FILE");
            auto p = dir / f[2];
            check_file(p);
            rigs_[f[1]] = p;
        } else {
            throw bad("unknown asset kind '" + kind + "'");
        }
    }
}

const Sprite& Assets::sprite(std::string_view name) const { return lookup(sprites_, name, "sprite"); }

const Sprite* Assets::find_sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

const Font& Assets::font(std::string_view name) const { return lookup(fonts_, name, "font"); }

const Font* Assets::find_font(std::string_view name) const {
    auto it = fonts_.find(name);
    return it == fonts_.end() ? nullptr : it->second.get();
}

const std::filesystem::path& Assets::rig_path(std::string_view name) const {
    auto it = rigs_.find(name);
    if (it == rigs_.end()) throw UnknownName("unknown rig '" + std::string(name) + "'");
    return it->second;
}

const std::filesystem::path& Assets::sound_path(std::string_view name) const {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) throw UnknownName("unknown sound '" + std::string(name) + "'");
    return it->second;
}

void Assets::add_sprite(std::unique_ptr<Sprite> s) {
    std::string name = s->name;
    sprites_[std::move(name)] = std::move(s);
}

void Assets::add_font(std::string name, std::unique_ptr<Font> f) { fonts_[std::move(name)] = std::move(f); }

}  // namespace rt
