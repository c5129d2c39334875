// Bakes a font from a TrueType/OpenType file (SDL2_ttf) in one of two shapes:
//   --atlas  fonts/NAME.png (glyph atlas) and fonts/NAME.fnt (line height and glyph rects)
//   --strip  sprites/NAME_0.png .. NAME_94.png, one frame a glyph from ' ' to '~', for the
//            runtime's sprite fonts
// The look comes from the settings file (assets/fonts/NAME.font): fill colour with an optional
// shade along the glyphs' lower edges and highlight along their upper edges, an optional dark
// outline, and optional drips hanging from the lower edges. A settings line is a key and its
// value; '#' starts a comment. The outline is grown here from the filled shape rather than by
// the font renderer, so drips get the same outline as the letters.
//
// usage: shambler-fontbake SETTINGS NAME OUTDIR --atlas|--strip
#include "bake.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int first_code = 32, last_code = 126;

struct Rgb {
    float r = 1, g = 1, b = 1;
};

struct Settings {
    std::string file;
    int size = 0;
    int style = TTF_STYLE_NORMAL;
    Rgb fill;
    bool has_shade = false, has_highlight = false;
    Rgb shade, highlight, outline_colour{0.1f, 0.08f, 0.06f};
    int shade_depth = 3, highlight_depth = 2;
    int outline = 0;
    int drips = 0, drip_length = 10, drip_width = 4;
};

Rgb parse_colour(const std::string& where, const std::string& hex) {
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        bake::fail(where + ": colour must be RRGGBB, got '" + hex + "'");
    auto byte = [&](int i) { return float(std::stoi(hex.substr(size_t(i), 2), nullptr, 16)) / 255.f; };
    return {byte(0), byte(2), byte(4)};
}

int parse_int(const std::string& where, const std::string& v, int lo, int hi) {
    try {
        size_t used = 0;
        int n = std::stoi(v, &used);
        if (used == v.size() && n >= lo && n <= hi) return n;
    } catch (const std::exception&) {
    }
    bake::fail(where + ": expected a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi) + ", got '" + v + "'");
}

Settings read_settings(const std::string& path) {
    Settings s;
    auto lines = bake::read_lines(path);
    for (size_t i = 0; i < lines.size(); ++i) {
        auto words = bake::split_words(lines[i]);
        auto comment = std::find_if(words.begin(), words.end(), [](auto& w) { return w[0] == '#'; });
        words.erase(comment, words.end());
        if (words.empty()) continue;
        std::string where = path + ":" + std::to_string(i + 1);
        if (words.size() < 2) bake::fail(where + ": '" + words[0] + "' needs a value");
        const std::string &key = words[0], &v = words[1];
        if (key == "file") s.file = v;
        else if (key == "package") continue;  // read by the build to name what to install
        else if (key == "size") s.size = parse_int(where, v, 4, 400);
        else if (key == "style") {
            for (size_t w = 1; w < words.size(); ++w) {
                if (words[w] == "bold") s.style |= TTF_STYLE_BOLD;
                else if (words[w] == "italic") s.style |= TTF_STYLE_ITALIC;
                else if (words[w] != "normal") bake::fail(where + ": unknown style '" + words[w] + "'");
            }
        }
        else if (key == "fill") s.fill = parse_colour(where, v);
        else if (key == "shade") s.shade = parse_colour(where, v), s.has_shade = true;
        else if (key == "shade_depth") s.shade_depth = parse_int(where, v, 1, 50);
        else if (key == "highlight") s.highlight = parse_colour(where, v), s.has_highlight = true;
        else if (key == "highlight_depth") s.highlight_depth = parse_int(where, v, 1, 50);
        else if (key == "outline") s.outline = parse_int(where, v, 0, 20);
        else if (key == "outline_colour") s.outline_colour = parse_colour(where, v);
        else if (key == "drips") s.drips = parse_int(where, v, 0, 8);
        else if (key == "drip_length") s.drip_length = parse_int(where, v, 1, 100);
        else if (key == "drip_width") s.drip_width = parse_int(where, v, 1, 30);
        else bake::fail(where + ": unknown setting '" + key + "'");
    }
    if (s.file.empty()) bake::fail(path + ": no 'file' line naming the TTF");
    if (s.size == 0) bake::fail(path + ": no 'size' line");
    return s;
}

// A single-channel image, coverage 0..1.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    Mask(int w_, int h_) : w(w_), h(h_), a(size_t(w_) * h_, 0.f) {}
    float at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.f : a[size_t(y) * w + x]; }
    float& ref(int x, int y) { return a[size_t(y) * w + x]; }
};

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Image(int w_, int h_) : w(w_), h(h_), rgba(size_t(w_) * h_ * 4, 0) {}
    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * w + x) * 4 + 3]; }
};

// A glyph drawn in a cell whose origin sits (ox, oy) pixels right of and below the pen
// position at the top of the line.
struct Glyph {
    int code = 0;
    int advance = 0;
    int ox = 0, oy = 0;
    Image image{0, 0};
    int ink_x0 = 0, ink_y0 = 0, ink_x1 = -1, ink_y1 = -1;  // inclusive box of alpha > 0
    bool empty() const { return ink_x1 < ink_x0; }
};

uint32_t hash(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352d;
    v ^= v >> 15;
    v *= 0x846ca68b;
    v ^= v >> 16;
    return v;
}

// Adds drips under the lower edges of the fill: a stem, a bulb at its end and a fillet where
// it leaves the letter. Positions come from a hash of the character so every bake is the same.
void add_drips(Mask& fill, const Settings& s, int code) {
    struct Edge {
        int x, y;
    };
    int top = fill.h, bottom = -1, left = fill.w, right = -1;
    for (int y = 0; y < fill.h; ++y)
        for (int x = 0; x < fill.w; ++x)
            if (fill.at(x, y) > 0.5f) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    if (bottom < 0) return;
    // The lowest solid pixel of each column. A drip hangs only under a wide, level, horizontal
    // stroke in the lower half of the glyph, away from its ends: under a stem it would read as
    // a descender (a into q), under the point of a V as a Y, off the end of a bar as a hook.
    std::vector<int> low(size_t(fill.w), -1);
    for (int x = 0; x < fill.w; ++x)
        for (int y = fill.h - 1; y >= top; --y)
            if (fill.at(x, y) > 0.9f) {
                low[size_t(x)] = y;
                break;
            }
    std::vector<Edge> edges;
    const int reach = s.drip_width / 2;
    for (int x = reach; x + reach < fill.w; ++x) {
        int y = low[size_t(x)];
        if (y < top + (bottom - top) / 2) continue;
        if (x - left <= reach + 1 || right - x <= reach + 1) continue;
        bool level = true;
        for (int dx = -reach; dx <= reach; ++dx) level = level && std::abs(low[size_t(x + dx)] - y) <= 1;
        if (!level) continue;
        int stroke = 0;  // solid pixels straight up from the edge
        while (y - stroke >= 0 && fill.at(x, y - stroke) > 0.5f) ++stroke;
        if (stroke * 5 > (bottom - top) * 2) continue;
        int row = y - stroke / 2, span = 1;  // how far the stroke runs sideways at its middle
        for (int dx = x - 1; dx >= 0 && fill.at(dx, row) > 0.5f; --dx) ++span;
        for (int dx = x + 1; dx < fill.w && fill.at(dx, row) > 0.5f; ++dx) ++span;
        if (span >= 2 * s.drip_width) edges.push_back({x, y});
    }
    if (edges.empty()) return;
    uint32_t r = hash(uint32_t(code) * 2654435761u + 17);
    int count = int(r % uint32_t(s.drips + 1));
    std::vector<int> used;
    const float half = s.drip_width / 2.f, bulb = half * 1.25f, neck = half * 1.1f;
    for (int d = 0; d < count; ++d) {
        r = hash(r + 0x9e3779b9u);
        const Edge& e = edges[r % edges.size()];
        bool close = false;
        for (int u : used) close |= std::abs(u - e.x) < s.drip_width * 3;
        if (close) continue;
        used.push_back(e.x);
        float len = s.drip_length * (0.4f + 0.6f * float((r >> 8) % 1000) / 1000.f);
        float cx = e.x + 0.5f, y0 = float(e.y) + 0.5f, y1 = y0 + len;
        // The stem leaves the letter wide (a smooth neck), thins, and ends in a round drop.
        auto inside = [&](float px, float py) {
            float dx = std::fabs(px - cx);
            if ((px - cx) * (px - cx) + (py - y1) * (py - y1) <= bulb * bulb) return true;
            if (py < y0 - neck || py > y1) return false;
            float t = std::clamp((py - (y0 - neck)) / (2 * neck), 0.f, 1.f);
            float width = half + neck * (1 - t) * (1 - t);
            return dx <= width;
        };
        for (int y = int(y0 - neck) - 1; y < fill.h; ++y)
            for (int x = int(cx - half - neck - 2); x <= int(cx + half + neck + 2); ++x) {
                if (x < 0 || x >= fill.w || y < 0) continue;
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
                fill.ref(x, y) = std::max(fill.ref(x, y), hits / 16.f);
            }
    }
}

// Coverage of a disc of the given radius swept over the shape: the outline's footprint.
Mask grow(const Mask& m, int radius) {
    Mask out(m.w, m.h);
    const int reach = radius + 1;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = m.at(x, y);
            for (int dy = -reach; dy <= reach && best < 1.f; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    float c = m.at(x + dx, y + dy);
                    if (c <= best) continue;
                    float d = std::sqrt(float(dx * dx + dy * dy));
                    float edge = std::clamp(radius + 0.5f - d, 0.f, 1.f);
                    best = std::max(best, c * edge);
                }
            out.ref(x, y) = best;
        }
    return out;
}

// True when within `depth` pixels along dy (+1 down, -1 up) the fill runs out.
bool near_edge(const Mask& fill, int x, int y, int dy, int depth) {
    for (int k = 1; k <= depth; ++k)
        if (fill.at(x, y + dy * k) < 0.5f) return true;
    return false;
}

Glyph render_glyph(TTF_Font* font, const Settings& s, int code) {
    Glyph g;
    g.code = code;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, Uint32(code), &minx, &maxx, &miny, &maxy, &advance) != 0)
        bake::fail(std::string("no metrics for character ") + std::to_string(code) + ": " + TTF_GetError());
    g.advance = advance + s.outline;

    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, Uint32(code), SDL_Color{255, 255, 255, 255});
    if (!raw) bake::fail(std::string("cannot render character ") + std::to_string(code) + ": " + TTF_GetError());
    SDL_Surface* surf = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!surf) bake::fail(std::string("cannot convert glyph surface: ") + SDL_GetError());

    // Room around the glyph for the outline and the drips.
    const int pad = s.outline + 2;
    const int below = s.drips > 0 ? s.drip_length + 2 * s.drip_width + 2 : 0;
    Mask fill(surf->w + 2 * pad, surf->h + 2 * pad + below);
    int sx0 = surf->w, sy0 = surf->h;
    SDL_LockSurface(surf);
    for (int y = 0; y < surf->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(surf->pixels) + size_t(y) * surf->pitch;
        for (int x = 0; x < surf->w; ++x) {
            float a = row[x * 4 + 3] / 255.f;
            fill.ref(x + pad, y + pad) = a;
            if (a > 0) sx0 = std::min(sx0, x), sy0 = std::min(sy0, y);
        }
    }
    SDL_UnlockSurface(surf);
    SDL_FreeSurface(surf);

    // Where the pen sits in the surface: the glyph's ink starts at minx right of the pen and
    // maxy above the baseline, the baseline is `ascent` below the line top.
    const int ascent = TTF_FontAscent(font);
    int pen_x = 0, top_y = 0;
    if (sx0 < fill.w) pen_x = sx0 - minx, top_y = sy0 - (ascent - maxy);
    g.ox = -(pen_x + pad) + s.outline;
    g.oy = -(top_y + pad) + s.outline;

    if (s.drips > 0) add_drips(fill, s, code);
    Mask line = s.outline > 0 ? grow(fill, s.outline) : Mask(fill.w, fill.h);

    g.image = Image(fill.w, fill.h);
    for (int y = 0; y < fill.h; ++y)
        for (int x = 0; x < fill.w; ++x) {
            float af = fill.at(x, y), ao = line.at(x, y);
            if (af <= 0 && ao <= 0) continue;
            Rgb c = s.fill;
            if (s.has_shade && near_edge(fill, x, y, +1, s.shade_depth)) c = s.shade;
            else if (s.has_highlight && near_edge(fill, x, y, -1, s.highlight_depth)) c = s.highlight;
            float a = af + ao * (1 - af);
            auto mix = [&](float f, float o) { return (f * af + o * ao * (1 - af)) / a; };
            uint8_t* p = &g.image.rgba[(size_t(y) * fill.w + x) * 4];
            p[0] = uint8_t(std::lround(255 * mix(c.r, s.outline_colour.r)));
            p[1] = uint8_t(std::lround(255 * mix(c.g, s.outline_colour.g)));
            p[2] = uint8_t(std::lround(255 * mix(c.b, s.outline_colour.b)));
            p[3] = uint8_t(std::lround(255 * a));
        }
    g.ink_x0 = g.image.w, g.ink_y0 = g.image.h;
    for (int y = 0; y < g.image.h; ++y)
        for (int x = 0; x < g.image.w; ++x)
            if (g.image.alpha(x, y) > 0) {
                g.ink_x0 = std::min(g.ink_x0, x), g.ink_x1 = std::max(g.ink_x1, x);
                g.ink_y0 = std::min(g.ink_y0, y), g.ink_y1 = std::max(g.ink_y1, y);
            }
    return g;
}

void save_png(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32,
                                                        w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) bake::fail(std::string("cannot make a surface: ") + SDL_GetError());
    std::string tmp = path + ".tmp.png";
    if (IMG_SavePNG(s, tmp.c_str()) != 0) bake::fail("cannot write " + tmp + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) bake::fail("cannot rename " + tmp + ": " + ec.message());
}

// Copies the part (x0, y0, w, h) of a glyph image into dst at (dx, dy).
void blit(const Image& src, int x0, int y0, int w, int h, std::vector<uint8_t>& dst, int dst_w,
          int dx, int dy) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x0 + x, sy = y0 + y;
            if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
            const uint8_t* p = &src.rgba[(size_t(sy) * src.w + sx) * 4];
            std::copy(p, p + 4, &dst[(size_t(dy + y) * dst_w + dx + x) * 4]);
        }
}

void write_atlas(const std::vector<Glyph>& glyphs, int line_height, const std::string& png,
                 const std::string& fnt) {
    const int gap = 2, width = 512;
    int x = gap, y = gap, shelf = 0;
    std::map<int, std::pair<int, int>> place;
    for (const Glyph& g : glyphs) {
        if (g.empty()) continue;
        int w = g.ink_x1 - g.ink_x0 + 1, h = g.ink_y1 - g.ink_y0 + 1;
        if (x + w + gap > width) x = gap, y += shelf + gap, shelf = 0;
        place[g.code] = {x, y};
        x += w + gap;
        shelf = std::max(shelf, h);
    }
    int height = y + shelf + gap;
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0);
    std::ostringstream text;
    text << "line_height " << line_height << "\n";
    for (const Glyph& g : glyphs) {
        if (g.empty()) {
            text << "glyph " << g.code << " 0 0 0 0 0 0 " << g.advance << "\n";
            continue;
        }
        int w = g.ink_x1 - g.ink_x0 + 1, h = g.ink_y1 - g.ink_y0 + 1;
        auto [px, py] = place[g.code];
        blit(g.image, g.ink_x0, g.ink_y0, w, h, rgba, width, px, py);
        text << "glyph " << g.code << ' ' << px << ' ' << py << ' ' << w << ' ' << h << ' '
             << g.ox + g.ink_x0 << ' ' << g.oy + g.ink_y0 << ' ' << g.advance << "\n";
    }
    save_png(png, width, height, rgba);
    bake::write_file_atomic(fnt, text.str());
}

// Every frame as wide as the widest glyph and as tall as the tallest reach above and below
// the line, glyphs drawn from the left edge on a shared baseline.
void write_strip(const std::vector<Glyph>& glyphs, const std::string& prefix) {
    int width = 1, top = 0, bottom = 0;
    bool any = false;
    for (const Glyph& g : glyphs) {
        if (g.empty()) continue;
        width = std::max(width, g.ink_x1 - g.ink_x0 + 1);
        int t = g.oy + g.ink_y0, b = g.oy + g.ink_y1;
        top = any ? std::min(top, t) : t;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    if (!any) bake::fail("the font drew no glyphs");
    int height = bottom - top + 1;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        std::vector<uint8_t> rgba(size_t(width) * height * 4, 0);
        if (!g.empty()) {
            int w = g.ink_x1 - g.ink_x0 + 1;
            int y0 = g.oy + g.ink_y0 - top;
            blit(g.image, g.ink_x0, g.ink_y0, w, g.ink_y1 - g.ink_y0 + 1, rgba, width, 0, y0);
        }
        save_png(prefix + std::to_string(i) + ".png", width, height, rgba);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bake::set_tool_name("shambler-fontbake");
    if (argc != 5 || (std::string(argv[4]) != "--atlas" && std::string(argv[4]) != "--strip"))
        bake::fail("usage: shambler-fontbake SETTINGS NAME OUTDIR --atlas|--strip");
    const std::string settings_path = argv[1], name = argv[2], outdir = argv[3];
    const bool strip = std::string(argv[4]) == "--strip";
    Settings s = read_settings(settings_path);

    if (TTF_Init() != 0) bake::fail(std::string("SDL_ttf: ") + TTF_GetError());
    TTF_Font* font = TTF_OpenFont(s.file.c_str(), s.size);
    if (!font) bake::fail("cannot open font " + s.file + ": " + TTF_GetError());
    TTF_SetFontStyle(font, s.style);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);

    std::vector<Glyph> glyphs;
    for (int c = first_code; c <= last_code; ++c) {
        if (!TTF_GlyphIsProvided32(font, Uint32(c)))
            bake::fail(s.file + " has no glyph for '" + std::string(1, char(c)) + "'");
        glyphs.push_back(render_glyph(font, s, c));
    }
    if (strip) {
        bake::make_dirs(outdir + "/sprites");
        write_strip(glyphs, outdir + "/sprites/" + name + "_");
    } else {
        bake::make_dirs(outdir + "/fonts");
        write_atlas(glyphs, TTF_FontLineSkip(font) + 2 * s.outline, outdir + "/fonts/" + name + ".png",
                    outdir + "/fonts/" + name + ".fnt");
    }
    TTF_CloseFont(font);
    TTF_Quit();
    return 0;
}
