// Writes the baked asset folder's manifest.txt from the build's asset plan, after checking
// every file the runtime will load: sprite frames exist and share one size, font atlases cover
// ' ' to '~' inside their image, sounds are 16-bit PCM WAV or Ogg Vorbis, rigs are not empty.
// Sprite origins may be given in the plan as a percentage of the frame ("50%"); they are
// resolved here, once the frame size is known. A fault fails the bake naming the file, so the
// game never starts on a broken folder.
//
// usage: shambler-manifest PLAN ASSETDIR OUT
// The plan holds the manifest's own lines (see the asset folder format), one asset a line.
#include "bake.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string read_binary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) bake::fail("missing " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t le(const std::string& d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(d.at(at + size_t(i)));
    return v;
}

void check_wav(const std::string& path) {
    std::string d = read_binary(path);
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0)
        bake::fail(path + " is not a WAV file");
    bool fmt_ok = false, data = false;
    for (size_t at = 12; at + 8 <= d.size();) {
        std::string id = d.substr(at, 4);
        uint32_t len = le(d, at + 4, 4);
        if (id == "fmt " && len >= 16 && at + 24 <= d.size()) {
            uint32_t format = le(d, at + 8, 2), bits = le(d, at + 22, 2);
            if (format != 1 || bits != 16) bake::fail(path + " is not 16-bit PCM");
            fmt_ok = true;
        }
        if (id == "data" && len > 0) data = true;
        at += 8 + len + (len & 1);
    }
    if (!fmt_ok || !data) bake::fail(path + " has no PCM sound data");
}

void check_ogg(const std::string& path) {
    std::string d = read_binary(path);
    if (d.size() < 64 || d.compare(0, 4, "OggS") != 0 || d.find("vorbis") == std::string::npos)
        bake::fail(path + " is not an Ogg Vorbis file");
}

struct Size {
    int w = 0, h = 0;
};

Size png_size(const std::string& path) {
    if (!fs::exists(path)) bake::fail("missing " + path);
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) bake::fail("cannot read " + path + ": " + IMG_GetError());
    Size size{s->w, s->h};
    bool alpha = s->format->Amask != 0;
    SDL_FreeSurface(s);
    if (!alpha) bake::fail(path + " has no alpha channel (RGBA expected)");
    return size;
}

double parse_number(const std::string& where, const std::string& v) {
    try {
        size_t used = 0;
        double d = std::stod(v, &used);
        if (used == v.size() && std::isfinite(d)) return d;
    } catch (const std::exception&) {
    }
    bake::fail(where + ": bad number '" + v + "'");
}

// "12.5" stays as it is; "50%" becomes that share of the frame's extent.
std::string resolve_origin(const std::string& where, const std::string& v, int extent) {
    if (!v.empty() && v.back() == '%') {
        double px = parse_number(where, v.substr(0, v.size() - 1)) * extent / 100.0;
        std::ostringstream s;
        s << px;
        return s.str();
    }
    parse_number(where, v);
    return v;
}

void check_font(const std::string& dir, const std::string& name) {
    const std::string png = dir + "/fonts/" + name + ".png", fnt = dir + "/fonts/" + name + ".fnt";
    Size atlas = png_size(png);
    bool line_height = false;
    std::set<int> codes;
    for (const auto& line : bake::read_lines(fnt)) {
        auto w = bake::split_words(line);
        if (w.empty()) continue;
        if (w[0] == "line_height" && w.size() == 2) {
            line_height = parse_number(fnt, w[1]) > 0;
        } else if (w[0] == "glyph" && w.size() == 9) {
            int code = int(parse_number(fnt, w[1]));
            int x = int(parse_number(fnt, w[2])), y = int(parse_number(fnt, w[3]));
            int gw = int(parse_number(fnt, w[4])), gh = int(parse_number(fnt, w[5]));
            if (x < 0 || y < 0 || gw < 0 || gh < 0 || x + gw > atlas.w || y + gh > atlas.h)
                bake::fail(fnt + ": glyph " + w[1] + " lies outside " + png);
            codes.insert(code);
        } else {
            bake::fail(fnt + ": bad line '" + line + "'");
        }
    }
    if (!line_height) bake::fail(fnt + ": no line_height");
    for (int c = 32; c <= 126; ++c)
        if (!codes.count(c)) bake::fail(fnt + ": no glyph " + std::to_string(c));
}

}  // namespace

int main(int argc, char** argv) {
    bake::set_tool_name("shambler-manifest");
    if (argc != 4) bake::fail("usage: shambler-manifest PLAN ASSETDIR OUT");
    const std::string plan = argv[1], dir = argv[2], out = argv[3];
    std::ostringstream text;
    text << "# Baked by the build from assets/manifest.txt; do not edit.\n";
    std::set<std::string> names;
    auto lines = bake::read_lines(plan);
    for (size_t i = 0; i < lines.size(); ++i) {
        auto w = bake::split_words(lines[i]);
        if (w.empty() || w[0][0] == '#') continue;
        const std::string where = plan + ":" + std::to_string(i + 1);
        if (w.size() < 2) bake::fail(where + ": bad line");
        if (!names.insert(w[1]).second) bake::fail(where + ": '" + w[1] + "' is named twice");
        if (w[0] == "sprite" && w.size() == 6) {
            int frames = int(parse_number(where, w[2]));
            if (frames < 1) bake::fail(where + ": no frames");
            if (w[5] != "box" && w[5] != "bbox" && w[5] != "precise")
                bake::fail(where + ": mask must be box, bbox or precise");
            Size first;
            for (int f = 0; f < frames; ++f) {
                std::string png = dir + "/sprites/" + w[1] + "_" + std::to_string(f) + ".png";
                Size s = png_size(png);
                if (f == 0) first = s;
                else if (s.w != first.w || s.h != first.h)
                    bake::fail(png + " is " + std::to_string(s.w) + "x" + std::to_string(s.h) +
                               " but frame 0 is " + std::to_string(first.w) + "x" + std::to_string(first.h) +
                               ": all frames of a sprite must be the same size");
            }
            text << "sprite " << w[1] << ' ' << frames << ' ' << resolve_origin(where, w[3], first.w)
                 << ' ' << resolve_origin(where, w[4], first.h) << ' ' << w[5] << "\n";
        } else if (w[0] == "font" && w.size() == 2) {
            check_font(dir, w[1]);
            text << "font " << w[1] << "\n";
        } else if (w[0] == "sound" && w.size() == 3) {
            std::string file = dir + "/" + w[2];
            if (w[2].ends_with(".wav")) check_wav(file);
            else if (w[2].ends_with(".ogg")) check_ogg(file);
            else bake::fail(where + ": a sound is a .wav or an .ogg");
            text << "sound " << w[1] << ' ' << w[2] << "\n";
        } else if (w[0] == "rig" && w.size() == 3) {
            std::error_code ec;
            if (fs::file_size(dir + "/" + w[2], ec) == 0 || ec) bake::fail("missing or empty " + dir + "/" + w[2]);
            text << "rig " << w[1] << ' ' << w[2] << "\n";
        } else {
            bake::fail(where + ": bad line '" + lines[i] + "'");
        }
    }
    bake::write_file_atomic(out, text.str());
    return 0;
}
