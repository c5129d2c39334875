// The canvas on SDL's renderer. Whole sprites become copies (the cheap path every instance
// takes); anything with corner colours, gradients or turned text becomes textured triangles.
// Every draw waits in the frame's DrawQueue until the frame ends, which then leaves out
// what would not show. Headless, the same code draws through SDL's software renderer into
// a surface of our own.
//
// On the software renderer a scaled, tinted, faded or mirrored copy costs several times a
// plain one (SDL stretches into a scratch surface on every draw, takes a slow path for any
// tint or fade, and turns the whole picture before it scales it). A picture drawn the same
// way in three frames is therefore prepared once: scaled, tinted, faded and mirrored into
// a texture of its own, which later frames copy (or turn) as it is. Copies unused for a
// while go once the room that drew them has ended; within a room they stay, so that a
// picture coming and going is prepared once.
#include "platform/canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <vector>

#include "platform/draw_queue.h"
#include "platform/font.h"
#include "platform/texture.h"
#include "platform/whole.h"

namespace rt {

namespace {

constexpr double pi = 3.14159265358979323846;

Uint8 alpha_byte(double a) {
    if (!(a > 0)) return 0;
    if (a >= 1) return 255;
    return Uint8(std::lround(a * 255));
}

SDL_Color sdl_colour(Colour c, double alpha) {
    return SDL_Color{Uint8(c & 255), Uint8((c >> 8) & 255), Uint8((c >> 16) & 255), alpha_byte(alpha)};
}

// Turns a vector counter-clockwise on screen (y grows downwards).
struct Turn {
    double c = 1, s = 0;
    explicit Turn(double degrees) {
        if (degrees != 0) {
            double a = degrees * pi / 180;
            c = std::cos(a), s = std::sin(a);
        }
    }
    SDL_FPoint at(double ox, double oy, double dx, double dy) const {
        return SDL_FPoint{float(ox + dx * c + dy * s), float(oy - dx * s + dy * c)};
    }
};

struct Line {
    std::size_t begin = 0, end = 0;
    double width = 0;
};

double measure(const Font& f, std::string_view s, std::size_t b, std::size_t e) {
    double w = 0;
    for (std::size_t i = b; i < e; ++i) w += f.advance((unsigned char)s[i]);
    return w;
}

// Greedy wrapping at spaces; a word wider than the width keeps a line of its own.
void wrap(const Font& f, std::string_view s, std::size_t b, std::size_t e, double width,
          std::vector<Line>& out) {
    if (width <= 0) {
        out.push_back({b, e, measure(f, s, b, e)});
        return;
    }
    std::size_t start = b, space = std::string_view::npos;
    double w = 0, w_before_space = 0;
    for (std::size_t i = b; i < e; ++i) {
        unsigned char c = (unsigned char)s[i];
        if (c == ' ') space = i, w_before_space = w;
        w += f.advance(c);
        if (w > width && c != ' ' && space != std::string_view::npos && space > start) {
            out.push_back({start, space, w_before_space});
            start = space + 1;
            space = std::string_view::npos;
            w = measure(f, s, start, i + 1);
        }
    }
    out.push_back({start, e, w});
}

void layout(const Font& f, std::string_view s, double width, std::vector<Line>& out) {
    out.clear();
    std::size_t p = 0;
    for (;;) {
        std::size_t nl = s.find('\n', p);
        std::size_t e = nl == std::string_view::npos ? s.size() : nl;
        std::size_t pe = (e > p && s[e - 1] == '\r') ? e - 1 : e;
        wrap(f, s, p, pe, width, out);
        if (nl == std::string_view::npos) break;
        p = nl + 1;
    }
}

// One way of drawing a texture: its size on the view, tint, alpha and mirroring, and for a
// turned copy its angle (SDL's, clockwise) and the centre it turns about.
struct CopyKey {
    std::uint64_t texture;  // its id
    int w, h;
    Uint32 tint;  // colour in the low 24 bits, alpha above
    int flip;
    double angle = 0;
    SDL_FPoint centre{};
    bool operator==(const CopyKey& o) const {
        return texture == o.texture && w == o.w && h == o.h && tint == o.tint && flip == o.flip &&
               angle == o.angle && centre.x == o.centre.x && centre.y == o.centre.y;
    }
};

struct CopyKeyHash {
    std::size_t operator()(const CopyKey& k) const {
        std::size_t h = std::hash<std::uint64_t>{}(k.texture);
        for (std::size_t v : {std::size_t(k.w), std::size_t(k.h), std::size_t(k.tint), std::size_t(k.flip),
                              std::hash<double>{}(k.angle), std::hash<float>{}(k.centre.x),
                              std::hash<float>{}(k.centre.y)})
            h = h * 1000003u ^ v;
        return h;
    }
};

struct PreparedCopy {
    std::unique_ptr<Texture> texture;  // null while only a candidate
    std::uint64_t last_frame = 0;
    int frames_seen = 0;  // while a candidate
    SDL_Point at{};       // a turned copy's top-left from the top-left of the unturned box
    bool spinning = false;  // a turned copy of a picture as drawn, counted in spinning_bytes
    // A copy with alpha of its own drawn faded or tinted: its pixels, and pictures holding
    // them faded and tinted as they were last drawn, one for each way in a frame.
    std::vector<Uint32> pixels;
    struct Modulated {
        std::unique_ptr<Texture> texture;
        Uint32 modulation = 0;
        std::uint64_t frame = 0;
    };
    std::vector<Modulated> modulated;
};

// Copies take at most this many bytes in all; when a new one would not fit, the copies
// used longest ago go until a quarter is free. A candidate waits long enough for an
// animation's frames to come round again, and becomes a copy once seen in this many
// frames: a picture that grows or fades from frame to frame is not worth copying.
constexpr std::uint64_t candidate_lifetime = 90;
constexpr int copy_sightings = 3;
constexpr std::size_t copy_budget = 48u << 20;
constexpr std::size_t spinning_share = 12u << 20;
// A picture of at most this many pixels drawn enlarged at least so many times and turned is
// turned at its own size at once, each step of angle in a copy of its own, and then scaled:
// SDL would scale it and then turn it, filtering twice too, over many more pixels.
constexpr int small_picture = 128 * 128;
constexpr double enlarged_turn = 1.05;
// A picture drawn at fewer pixels than this gets only untinted copies, one for each size:
// the particles of a burst come in a few sizes and in as many colours as there are of them.
constexpr int least_copy = 32 * 32;
// A draw of at least this many pixels, faded or tinted, of a picture with alpha of its own,
// is faded and tinted into a picture of its own first (see modulated); of a copy at its
// size, or of one at the picture's own size that is at most a quarter of that.
constexpr int modulated_picture = 128 * 128;
constexpr std::size_t modulated_ways = 4;  // in one frame

// Pixels in w x h, of a draw at any size.
std::int64_t area(int w, int h) { return std::int64_t(w) * std::int64_t(h); }

// The sizes and the tints a picture was last drawn at, so that one growing or fading from
// frame to frame (an explosion, a flash, and several of them a few frames apart) makes no
// copies: each of its sizes or fades would come round a few times, each a copy made for one
// or two draws. A picture drawn at a size or tint new to it, while as many others were seen
// within a candidate's life, is drawn as it is at that size or tint in this frame.
struct RecentWays {
    struct Seen {
        Uint32 way = 0, more = 0;  // a size, or a tint and alpha
        std::uint64_t frame = 0;   // the last it was drawn in
        bool crowded = false;      // new in that frame among as many others
    };
    template <std::size_t N> using Ways = std::array<Seen, N>;
    Ways<32> sizes;
    Ways<8> tints;
};

}  // namespace

struct Canvas::Impl {
    SDL_Renderer* r = nullptr;
    SDL_Surface* surface = nullptr;  // set when the canvas owns an offscreen renderer
    DrawState state;
    Blend blend = Blend::normal;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    double view_x = 0, view_y = 0;
    bool screen_space = false;
    bool enabled = true;
    bool record_texts = false;
    std::vector<std::string> texts;
    TextureStore textures;
    std::unique_ptr<Sprite> disc;
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    Texture* batch_texture = nullptr;
    mutable std::vector<Line> lines;
    bool prepare_copies = false;  // the renderer is SDL's software one
    std::optional<DrawQueue> queue;
    std::vector<Texture*> to_release;  // once the queue has drawn them
    std::uint64_t frame = 0;
    std::uint64_t room_frame = 0;  // the frame the room began in
    std::unordered_map<CopyKey, PreparedCopy, CopyKeyHash> copies;
    std::unordered_map<std::uint64_t, RecentWays> ways;  // by texture id
    std::size_t copy_bytes = 0;
    std::size_t spinning_bytes = 0;  // of the turned copies of pictures as drawn
    std::uint64_t no_room_frame = 0;  // the last frame in which no room could be made

    // Sends the frame's draws.
    void run() {
        queue->run();
        for (Texture* t : to_release) t->release();
        to_release.clear();
    }

    template <class Paint>
    PreparedCopy* copy_for(const CopyKey& key, Texture* from, int w, int h, int sightings, bool opaque,
                           Paint paint);
    PreparedCopy* prepared(Texture* t, int w, int h, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 a, int flip);
    template <std::size_t N> bool among_many(RecentWays::Ways<N>& seen, Uint32 way, Uint32 more) const;
    Texture* prepared_or_plain(Texture* t, int w, int h, Uint8& cr, Uint8& cg, Uint8& cb, Uint8& a, int& flip,
                               bool modulate_in_pixels = false);
    Texture* modulated(PreparedCopy& c, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 a, const Texture* scaled_as);
    PreparedCopy* turned(Texture* t, int w, int h, double angle, SDL_FPoint centre, int flip,
                               int sightings);
    bool sprite_turned(Texture* t, int w, int h, const SDL_FRect& dst, SDL_FPoint centre, double angle,
                       int flip, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 a, double ox, double oy);
    // A faded or tinted draw this large, blended, is worth fading into a picture of its own.
    bool modulated_pays(int w, int h) const {
        return mode == SDL_BLENDMODE_BLEND && area(w, h) >= modulated_picture;
    }
    void forget_stale_copies();
    // The copy made for this key, marked drawn in this frame; null when there is none yet.
    PreparedCopy* existing(const CopyKey& key) {
        auto it = copies.find(key);
        if (it == copies.end() || !it->second.texture) return nullptr;
        it->second.last_frame = frame;
        return &it->second;
    }
    // Takes a copy's bytes off the counts before it goes.
    void let_go(const PreparedCopy& c) {
        if (!c.texture) return;
        std::size_t bytes = std::size_t(c.texture->width) * std::size_t(c.texture->height) * 4;
        copy_bytes -= bytes;
        if (!c.pixels.empty()) copy_bytes -= bytes * (1 + c.modulated.size());
        if (c.spinning) spinning_bytes -= bytes;
    }
    void forget_copies_unused_since(std::uint64_t since);
    bool make_room(std::size_t bytes);
    template <class Stale> void forget_copies(Stale stale);

    double off_x() const { return screen_space ? 0 : -view_x; }
    double off_y() const { return screen_space ? 0 : -view_y; }

    Mix mix(Uint8 cr, Uint8 cg, Uint8 cb, Uint8 a) const { return Mix{cr, cg, cb, a, mode}; }
    Mix colour_mix() const {
        SDL_Color k = sdl_colour(state.colour, state.alpha);
        return mix(k.r, k.g, k.b, k.a);
    }

    // Triangles gather per texture and go out in one call when the texture changes.
    void push_quad(Texture* t, const SDL_FPoint p[4], const SDL_Color c[4], const SDL_FPoint uv[4]) {
        if (t != batch_texture) flush();
        batch_texture = t;
        int base = int(verts.size());
        for (int i = 0; i < 4; ++i) verts.push_back(SDL_Vertex{p[i], c[i], uv[i]});
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    void flush() {
        if (!verts.empty()) {
            Area area = Area::of(verts[0].position);
            for (const SDL_Vertex& v : verts) area = area.joined(Area::of(v.position));
            queue->geometry(batch_texture, mix(255, 255, 255, 255), verts.data(), int(verts.size()),
                            indices.data(), int(indices.size()), area);
        }
        verts.clear();
        indices.clear();
        batch_texture = nullptr;
    }
    void solid_quad(const SDL_FPoint p[4], const SDL_Color c[4]) {
        static constexpr SDL_FPoint no_uv[4] = {};
        push_quad(nullptr, p, c, no_uv);
        flush();
    }

    // Keeps a text that a player could read: a font set, some alpha, some size.
    void note_text(std::string_view s, const TextStyle& st) {
        if (record_texts && st.font && alpha_byte(st.alpha) > 0 && st.xscale != 0 && st.yscale != 0)
            texts.emplace_back(s);
    }
    void make_disc();
    void draw_text(double x, double y, std::string_view s, const TextStyle& st);
};

void Canvas::Impl::make_disc() {
    constexpr int size = 64;
    SurfacePtr surf(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, texture_format));
    if (!surf) throw std::runtime_error(std::string("cannot make the disc sprite: ") + SDL_GetError());
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surf->pixels) + y * surf->pitch);
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
            double cover = std::clamp(size / 2.0 - d + 0.5, 0.0, 1.0);
            row[x] = SDL_MapRGBA(surf->format, 255, 255, 255, Uint8(std::lround(cover * 255)));
        }
    }
    std::vector<SDL_Surface*> frames{surf.get()};
    disc = sprite_from_surfaces(r, "disc", size / 2.0, size / 2.0, MaskKind::precise, frames, textures);
}

namespace {

// The trim of t drawn at w x h with that mirroring, widened by the reach of the filter that
// scales it.
SDL_Rect scaled_trim(const Texture& t, int w, int h, int flip) {
    if (t.trim.w <= 0 || t.trim.h <= 0) return SDL_Rect{0, 0, 0, 0};
    double sx = double(w) / t.width, sy = double(h) / t.height;
    int l = int(std::floor(t.trim.x * sx)) - 2, r = int(std::ceil((t.trim.x + t.trim.w) * sx)) + 2;
    int tp = int(std::floor(t.trim.y * sy)) - 2, b = int(std::ceil((t.trim.y + t.trim.h) * sy)) + 2;
    if (flip & SDL_FLIP_HORIZONTAL) std::tie(l, r) = std::pair(w - r, w - l);
    if (flip & SDL_FLIP_VERTICAL) std::tie(tp, b) = std::pair(h - b, h - tp);
    l = std::max(l, 0), tp = std::max(tp, 0), r = std::min(r, w), b = std::min(b, h);
    return SDL_Rect{l, tp, r - l, b - tp};
}

// The box that a picture of w x h turned by angle (SDL's, clockwise) about centre fills,
// from the unturned box's top-left, with two pixels to spare on each side.
SDL_Rect turned_box(int w, int h, double angle, SDL_FPoint centre) {
    double a = angle * pi / 180, c = std::cos(a), s = std::sin(a);
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (auto [x, y] : {std::pair(0, 0), std::pair(w, 0), std::pair(0, h), std::pair(w, h)}) {
        double dx = x - centre.x, dy = y - centre.y;
        double tx = c * dx - s * dy + centre.x, ty = s * dx + c * dy + centre.y;
        l = std::min(l, tx), r = std::max(r, tx), t = std::min(t, ty), b = std::max(b, ty);
    }
    int x0 = int(std::floor(l)) - 2, y0 = int(std::floor(t)) - 2;
    return SDL_Rect{x0, y0, int(std::ceil(r)) + 2 - x0, int(std::ceil(b)) + 2 - y0};
}

// An angle (degrees) in steps that move no pixel of a picture, as drawn or as stored, by
// more than half a pixel, so that every draw in a step looks the same and may share one
// turned copy; `reach` is the distance of its farthest corner from the centre it turns
// about. The steps fit half a right angle whole; 0 means no turn.
double stepped_angle(double angle, double reach) {
    double step = 180 / pi / std::max(reach, 1.0);
    step = 45 / std::ceil(45 / step);
    double q = std::round(std::remainder(angle, 360.0) / step) * step;
    return std::abs(std::remainder(q, 360.0)) < step / 2 ? 0 : q;
}

// The box of the cells of a w x h picture that have some alpha, and a pixel around it that
// has none (filters that read past it read clear pixels); the whole when not known or clear.
SDL_Rect alpha_box(const CoverMap& m, int w, int h) {
    int l = m.columns, t = m.rows, r = -1, b = -1;
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.columns; ++x)
            if (m.cells[std::size_t(y) * std::size_t(m.columns) + std::size_t(x)] != Cover::clear)
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    if (r < 0) return SDL_Rect{0, 0, w, h};
    constexpr int cell = CoverMap::cell;
    int x0 = std::max(l * cell - 1, 0), y0 = std::max(t * cell - 1, 0);
    int x1 = std::min((r + 1) * cell + 1, w), y1 = std::min((b + 1) * cell + 1, h);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// A tint and alpha in one word: the colour in the low 24 bits, alpha above.
Uint32 modulation_of(Uint8 cr, Uint8 cg, Uint8 cb, Uint8 a) {
    return Uint32(cr) | Uint32(cg) << 8 | Uint32(cb) << 16 | Uint32(a) << 24;
}

// A draw that copies the picture as it is stored: its size, unmirrored, untinted, unfaded.
bool plain_draw(const Texture& t, int w, int h, int flip, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 a) {
    return w == t.width && h == t.height && flip == SDL_FLIP_NONE && (cr & cg & cb & a) == 255;
}

// The cover of the render target's pixels (not known when they cannot be read).
CoverMap cover_of_target(SDL_Renderer* r, int w, int h) {
    SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, texture_format));
    if (!pixels || SDL_RenderReadPixels(r, nullptr, texture_format, pixels->pixels, pixels->pitch) != 0)
        return CoverMap{};
    return CoverMap::of(pixels.get());
}

}  // namespace

// The copy for this key, painted by `paint` into a target of w x h (with `from` ready) once
// the key has been seen in that many frames; null until then, or when it is not worth one.
// `opaque`: every pixel of the copy will be opaque.
template <class Paint>
PreparedCopy* Canvas::Impl::copy_for(const CopyKey& key, Texture* from, int w, int h, int sightings,
                                     bool opaque, Paint paint) {
    if (w <= 0 || h <= 0 || w > 4 * view_width || h > 4 * view_height) return nullptr;
    auto it = copies.try_emplace(key).first;
    PreparedCopy& c = it->second;
    if (c.texture || c.last_frame == frame) {
        c.last_frame = frame;
        return c.texture ? &c : nullptr;
    }
    c.last_frame = frame;
    if (++c.frames_seen < sightings) return nullptr;
    std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    if (!make_room(bytes) || !from->ready(w, h)) return nullptr;
    Uint32 format = 0;
    if (SDL_QueryTexture(from->sdl, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    // An opaque copy keeps no alpha: faded, it is blended by the copy's alpha alone, which
    // SDL does several times faster than pixel by pixel.
    if (opaque) format = SDL_PIXELFORMAT_RGB888;
    SDL_Texture* target = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    auto copy = std::make_unique<Texture>();
    copy->sdl = target;
    copy->width = w, copy->height = h;
    copy->opaque = opaque;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    if (SDL_SetRenderTarget(r, target) != 0) return nullptr;
    // Straight into the copy, no blending: what a draw would blend, ready made.
    from->modulate(255, 255, 255, 255, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(from->sdl, SDL_BLENDMODE_NONE);
    paint(*copy);
    copy->cover = cover_of_target(r, w, h);
    SDL_SetRenderTarget(r, previous);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    copy_bytes += bytes;
    c.texture = std::move(copy);
    return &c;
}

// The prepared copy of t for this way of drawing it, or null when it is not worth one
// (yet): the first sights only mark a candidate, a sight in a later frame makes the copy.
PreparedCopy* Canvas::Impl::prepared(Texture* t, int w, int h, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 a,
                                     int flip) {
    const Uint32 tint = modulation_of(cr, cg, cb, a);
    const bool tinted = tint != ~Uint32(0);
    if (tinted && area(w, h) < least_copy) return nullptr;
    const CopyKey key{t->id, w, h, tint, flip};
    if (PreparedCopy* c = existing(key)) return c;
    RecentWays& lately = ways[t->id];
    if (among_many(lately.sizes, Uint32(w), Uint32(h)) || (tinted && among_many(lately.tints, tint, 0)))
        return nullptr;
    PreparedCopy* c = copy_for(key, t, w, h, copy_sightings, t->opaque && a == 255, [&](Texture& copy) {
        t->modulate(cr, cg, cb, a, SDL_BLENDMODE_NONE);
        copy.trim = scaled_trim(*t, w, h, flip);
        SDL_Rect whole{0, 0, w, h};
        SDL_RenderCopyEx(r, t->sdl, nullptr, &whole, 0, nullptr, SDL_RendererFlip(flip));
        // The copy is what gets drawn from now on; a picture from a file comes back if needed.
        to_release.push_back(t);
    });
    return c;
}

// Whether a way of drawing a picture (see RecentWays) is new among many others; the same
// answer for every draw that way within a frame.
template <std::size_t N>
bool Canvas::Impl::among_many(RecentWays::Ways<N>& seen, Uint32 way, Uint32 more) const {
    RecentWays::Seen* oldest = &seen[0];
    for (auto& k : seen) {
        if (k.frame != 0 && k.way == way && k.more == more) {
            if (k.frame != frame) k.crowded = false, k.frame = frame;
            return k.crowded;
        }
        if (k.frame < oldest->frame) oldest = &k;
    }
    const bool crowded = oldest->frame != 0 && frame - oldest->frame <= candidate_lifetime;
    *oldest = RecentWays::Seen{way, more, frame, crowded};
    return crowded;
}

// The prepared copy for a draw with its tint and alpha, else the plain one (untinted,
// unfaded) that the draw then tints and fades as it copies it: a picture whose tint or
// alpha changes from frame to frame is scaled once. With a copy the mirroring is done and
// the tint too when it is in the copy. `modulate_in_pixels`: the draw is blended as it
// is, so a large plain copy may be faded and tinted into a picture of its own.
Texture* Canvas::Impl::prepared_or_plain(Texture* t, int w, int h, Uint8& cr, Uint8& cg, Uint8& cb,
                                         Uint8& a, int& flip, bool modulate_in_pixels) {
    PreparedCopy* c = prepared(t, w, h, cr, cg, cb, a, flip);
    Texture* p = c ? c->texture.get() : nullptr;
    if (p) {
        cr = cg = cb = a = 255;
    } else if ((cr & cg & cb & a) != 255) {
        c = prepared(t, w, h, 255, 255, 255, 255, flip);
        p = c ? c->texture.get() : nullptr;
        Texture* m = nullptr;
        if (modulate_in_pixels && modulated_pays(w, h)) {
            if (c) {
                m = modulated(*c, cr, cg, cb, a, nullptr);
            } else if (4 * area(t->width, t->height) <= area(w, h)) {
                // Faded and tinted at its own size, then scaled as the picture would be.
                if (PreparedCopy* own = prepared(t, t->width, t->height, 255, 255, 255, 255, flip))
                    m = modulated(*own, cr, cg, cb, a, t);
            }
        }
        if (m) p = m, cr = cg = cb = a = 255;
    }
    if (p) flip = SDL_FLIP_NONE;
    return p ? p : t;
}

// A faded or tinted draw of a picture with alpha of its own costs SDL's software renderer
// several times what the same pixels cost with that alpha and tint in them: it fades and
// tints pixel by pixel as it blends. A large copy drawn so therefore keeps its pixels, and
// fades and tints them into a picture of its own as SDL would (each channel times its
// modulation over 255), again whenever the fade or tint changes. `scaled_as`: the picture
// whose filtering a scaled draw keeps. Null when the copy is opaque (SDL fades those
// quickly), or when there is no room or as many ways in this frame as it may hold.
Texture* Canvas::Impl::modulated(PreparedCopy& c, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 a,
                                 const Texture* scaled_as) {
    const Texture& from = *c.texture;
    const int w = from.width, h = from.height;
    if (from.opaque) return nullptr;
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    const Uint32 modulation = modulation_of(cr, cg, cb, a);
    PreparedCopy::Modulated* way = nullptr;
    for (auto& m : c.modulated)
        if (m.modulation == modulation) way = &m;
    for (auto& m : c.modulated)
        if (!way && m.frame != frame) way = &m;  // free to take another way
    if (!way) {
        if (c.modulated.size() >= modulated_ways) return nullptr;
        const bool first = c.pixels.empty();
        if (!make_room(first ? 2 * bytes : bytes)) return nullptr;
        if (first) {
            c.pixels.resize(std::size_t(w) * std::size_t(h));
            SDL_Texture* previous = SDL_GetRenderTarget(r);
            bool read = SDL_SetRenderTarget(r, from.sdl) == 0 &&
                        SDL_RenderReadPixels(r, nullptr, texture_format, c.pixels.data(), w * 4) == 0;
            SDL_SetRenderTarget(r, previous);
            if (!read) {
                c.pixels = {};
                return nullptr;
            }
            copy_bytes += bytes;
        }
        SDL_Texture* sdl = SDL_CreateTexture(r, texture_format, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!sdl) return nullptr;
        SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
        way = &c.modulated.emplace_back();
        way->texture = std::make_unique<Texture>();
        way->texture->sdl = sdl;
        way->texture->width = w, way->texture->height = h;
        way->texture->trim = from.trim;
        way->texture->cover = from.cover;
        for (Cover& k : way->texture->cover.cells)
            if (k == Cover::opaque) k = Cover::some;
        way->modulation = ~modulation;
        copy_bytes += bytes;
    }
    if (scaled_as) {
        SDL_ScaleMode scaling = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(scaled_as->sdl, &scaling);
        SDL_SetTextureScaleMode(way->texture->sdl, scaling);
    }
    if (way->modulation != modulation) {
        void* to = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(way->texture->sdl, nullptr, &to, &pitch) != 0) return nullptr;
        Uint8 times[4][256];
        const Uint8 by[4] = {cb, cg, cr, a};  // the channels from the lowest byte up
        for (int k = 0; k < 4; ++k)
            for (int v = 0; v < 256; ++v) times[k][v] = Uint8(v * by[k] / 255);
        for (int y = 0; y < h; ++y) {
            const Uint32* in = &c.pixels[std::size_t(y) * std::size_t(w)];
            auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to) + std::ptrdiff_t(y) * pitch);
            for (int x = 0; x < w; ++x) {
                const Uint32 v = in[x];
                out[x] = Uint32(times[0][v & 255]) | Uint32(times[1][(v >> 8) & 255]) << 8 |
                         Uint32(times[2][(v >> 16) & 255]) << 16 | Uint32(times[3][v >> 24]) << 24;
            }
        }
        SDL_UnlockTexture(way->texture->sdl);
        way->modulation = modulation;
    }
    way->frame = frame;
    return way->texture.get();
}

// The copy of t drawn at w x h, turned by angle (SDL's, clockwise) about centre and
// mirrored, untinted: later draws copy it as it is, at `at` from where the unturned box
// would have its top-left. It holds the very pixels SDL turns for such a draw: SDL turns
// into a scratch picture that it then blends, and a draw with no blending gives that
// picture itself.
PreparedCopy* Canvas::Impl::turned(Texture* t, int w, int h, double angle, SDL_FPoint centre,
                                   int flip, int sightings) {
    const SDL_Rect box = turned_box(w, h, angle, centre);
    CopyKey key{t->id, w, h, 0, flip, angle, centre};
    // A picture that spins through many angles would fill the budget with its turns and
    // have them come and go: the turns of pictures as drawn keep to a share of it.
    const std::size_t bytes = std::size_t(box.w) * std::size_t(box.h) * 4;
    const bool shared = sightings > 1;
    if (shared && spinning_bytes + bytes > spinning_share) return existing(key);
    PreparedCopy* c = copy_for(key, t, box.w, box.h, sightings, false, [&](Texture&) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        SDL_FRect at{float(-box.x), float(-box.y), float(w), float(h)};
        SDL_RenderCopyExF(r, t->sdl, nullptr, &at, angle, &centre, SDL_RendererFlip(flip));
    });
    if (c && c->texture->trim.w == 0) {
        c->at = SDL_Point{box.x, box.y};
        c->texture->trim = alpha_box(c->texture->cover, box.w, box.h);
        c->spinning = shared;
        if (shared) spinning_bytes += bytes;
    }
    return c;
}

void Canvas::Impl::forget_stale_copies() {
    // Candidates only: a copy stays while its room lasts.
    forget_copies([&](const PreparedCopy& c) { return !c.texture && frame - c.last_frame > candidate_lifetime; });
    auto stale = [&](const RecentWays::Seen& k) { return frame - k.frame > candidate_lifetime; };
    std::erase_if(ways, [&](const auto& entry) {
        const RecentWays& w = entry.second;
        return std::all_of(w.sizes.begin(), w.sizes.end(), stale) && std::all_of(w.tints.begin(), w.tints.end(), stale);
    });
}

// Room for a copy of that many bytes. The copies drawn in this frame stay (the queue still
// holds them), and after a frame in which there was no room none is sought again in it.
bool Canvas::Impl::make_room(std::size_t bytes) {
    if (copy_bytes + bytes <= copy_budget) return true;
    if (no_room_frame == frame) return false;
    std::vector<std::pair<std::uint64_t, CopyKey>> unused;
    for (const auto& [key, c] : copies)
        if (c.texture && c.last_frame < frame) unused.emplace_back(c.last_frame, key);
    std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [last, key] : unused) {
        if (copy_bytes + bytes <= copy_budget - copy_budget / 4) break;
        auto it = copies.find(key);
        let_go(it->second);
        copies.erase(it);
    }
    if (copy_bytes + bytes <= copy_budget) return true;
    no_room_frame = frame;
    return false;
}

void Canvas::Impl::forget_copies_unused_since(std::uint64_t since) {
    forget_copies([&](const PreparedCopy& c) { return c.texture && c.last_frame < since; });
}

template <class Stale>
void Canvas::Impl::forget_copies(Stale stale) {
    for (auto it = copies.begin(); it != copies.end();) {
        if (!stale(it->second)) { ++it; continue; }
        let_go(it->second);
        it = copies.erase(it);
    }
}

Canvas::Canvas(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) {
    impl_->r = renderer;
    SDL_RendererInfo info{};
    impl_->prepare_copies = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                            std::strcmp(info.name, "software") == 0 &&
                            (info.flags & SDL_RENDERER_TARGETTEXTURE);
    impl_->verts.reserve(1024);
    impl_->indices.reserve(1536);
    impl_->lines.reserve(16);
    impl_->queue.emplace(renderer, impl_->prepare_copies);
    impl_->make_disc();
}

std::unique_ptr<Canvas> Canvas::offscreen() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, view_width, view_height, 32, texture_format);
    if (!s) throw std::runtime_error(std::string("cannot make the offscreen surface: ") + SDL_GetError());
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        throw std::runtime_error(std::string("cannot make the software renderer: ") + SDL_GetError());
    }
    auto c = std::make_unique<Canvas>(r);
    c->impl_->surface = s;
    return c;
}

Canvas::~Canvas() {
    impl_->queue->clear();
    impl_->copies.clear();
    impl_->disc.reset();
    impl_->textures.clear();
    if (impl_->surface) {
        SDL_DestroyRenderer(impl_->r);
        SDL_FreeSurface(impl_->surface);
    }
}

SDL_Renderer* Canvas::renderer() const { return impl_->r; }

// ---- frame ----

void Canvas::begin_frame(Colour clear) {
    impl_->texts.clear();
    impl_->run();
    if (!impl_->enabled) return;
    if (++impl_->frame % 30 == 0) impl_->forget_stale_copies();
    impl_->view_x = impl_->view_y = 0;
    impl_->screen_space = false;
    if (!impl_->r) return;
    SDL_Color k = sdl_colour(clear, 1);
    SDL_SetRenderDrawColor(impl_->r, k.r, k.g, k.b, 255);
    SDL_RenderClear(impl_->r);
}

void Canvas::end_frame() { impl_->run(); }
void Canvas::begin_room() { impl_->room_frame = impl_->frame + 1; }
void Canvas::forget_copies_of_other_rooms() {
    impl_->run();
    impl_->forget_copies_unused_since(impl_->room_frame);
}

bool Canvas::save_png(const std::string& path) const {
    impl_->run();
    SDL_Renderer* r = impl_->r;
    int w = 0, h = 0;
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) {
        std::fprintf(stderr, "save_png %s: no renderer output\n", path.c_str());
        return false;
    }
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!shot || SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0 ||
        IMG_SavePNG(shot.get(), path.c_str()) != 0) {
        std::fprintf(stderr, "save_png %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

Colour Canvas::pixel(int x, int y) const {
    impl_->run();
    if (!impl_->r) return c_black;
    SDL_Rect at{x, y, 1, 1};
    Uint8 px[4] = {0, 0, 0, 0};
    if (SDL_RenderReadPixels(impl_->r, &at, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return c_black;
    return make_colour(px[0], px[1], px[2]);
}

void Canvas::set_view(double x, double y) { impl_->view_x = x, impl_->view_y = y; }
void Canvas::set_screen_space(bool on) { impl_->screen_space = on; }
void Canvas::set_enabled(bool on) { impl_->enabled = on; }
bool Canvas::enabled() const { return impl_->enabled; }
double Canvas::pixels_written() const { return impl_->queue->written; }
void Canvas::reset_pixels_written() { impl_->queue->written = 0; }

// ---- state ----

DrawState& Canvas::state() { return impl_->state; }
void Canvas::set_colour(Colour c) { impl_->state.colour = c; }
void Canvas::set_alpha(double a) { impl_->state.alpha = a; }
void Canvas::set_blend(Blend b) {
    impl_->blend = b;
    impl_->mode = b == Blend::add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}
Blend Canvas::blend() const { return impl_->blend; }
void Canvas::set_font(const Font* f) { impl_->state.font = f; }
void Canvas::set_halign(HAlign h) { impl_->state.halign = h; }
void Canvas::set_valign(VAlign v) { impl_->state.valign = v; }
void Canvas::set_text_record(bool on) {
    impl_->record_texts = on;
    if (!on) impl_->texts.clear();
}
const std::vector<std::string>& Canvas::texts_drawn() const { return impl_->texts; }
const Sprite& Canvas::disc_sprite() const { return *impl_->disc; }

// ---- sprites ----

void Canvas::sprite(const Sprite& s, double frame, double x, double y, double xscale,
                    double yscale, double angle, Colour blend, double alpha) {
    if (!impl_->enabled) return;
    if (s.frames.empty() || !impl_->r) return;
    Texture* t = s.frames[std::size_t(s.frame_at(frame))].texture;
    Uint8 a = alpha_byte(alpha);
    if (!t || a == 0 || xscale == 0 || yscale == 0) return;
    Uint8 cr = Uint8(blend & 255), cg = Uint8((blend >> 8) & 255), cb = Uint8((blend >> 16) & 255);

    // Mirroring flips the texture inside the box, so the origin moves to the far side.
    int flip = SDL_FLIP_NONE;
    double ox = s.xorigin, oy = s.yorigin;
    if (xscale < 0) flip |= SDL_FLIP_HORIZONTAL, ox = s.width - ox, xscale = -xscale;
    if (yscale < 0) flip |= SDL_FLIP_VERTICAL, oy = s.height - oy, yscale = -yscale;
    SDL_FPoint centre{float(ox * xscale), float(oy * yscale)};
    SDL_FRect dst{float(x + impl_->off_x() - centre.x), float(y + impl_->off_y() - centre.y),
                  float(s.width * xscale), float(s.height * yscale)};
    // The software renderer places and sizes a copy in whole pixels, cutting the fractions.
    int w = to_int(dst.w), h = to_int(dst.h);
    const bool software = impl_->prepare_copies;
    if (software && angle != 0) {
        auto reach = [](double l, double t, double r, double b) {
            return std::hypot(std::max(-l, r), std::max(-t, b));
        };
        angle = stepped_angle(angle, std::min(reach(-centre.x, -centre.y, dst.w - centre.x, dst.h - centre.y),
                                              reach(-ox, -oy, s.width - ox, s.height - oy)));
    }
    if (software && angle != 0 && impl_->sprite_turned(t, w, h, dst, centre, -angle, flip, cr, cg, cb, a, ox, oy))
        return;
    Area area = Area::of(dst);
    if (angle != 0) {
        // A turned copy fills the box around the turned rectangle.
        Turn turn(angle);
        float px = dst.x + centre.x, py = dst.y + centre.y;
        SDL_FPoint q[4] = {turn.at(px, py, -centre.x, -centre.y), turn.at(px, py, dst.w - centre.x, -centre.y),
                           turn.at(px, py, dst.w - centre.x, dst.h - centre.y),
                           turn.at(px, py, -centre.x, dst.h - centre.y)};
        area = Area::of(q[0]);
        for (const SDL_FPoint& v : q) area = area.joined(Area::of(v));
    }
    if (software && !plain_draw(*t, w, h, flip, cr, cg, cb, a)) t = impl_->prepared_or_plain(t, w, h, cr, cg, cb, a, flip, angle == 0);
    const Mix m = impl_->mix(cr, cg, cb, a);
    if (angle != 0) {
        impl_->queue->copy(t, m, nullptr, dst, -angle, centre, flip, area, true);
        return;
    }
    // At its own size only the pixels with some alpha are copied: the clear margin would
    // change nothing. The software renderer cuts the place and size of a copy to whole
    // pixels towards zero, so there the part starts that many whole pixels on from where
    // the whole would land; elsewhere sizes and places keep their fractions.
    const bool own_size = software ? w == t->width && h == t->height
                                   : dst.w == float(t->width) && dst.h == float(t->height);
    if (flip == SDL_FLIP_NONE && own_size) {
        SDL_Rect k = t->trim;
        if (k.w <= 0 || k.h <= 0) k = SDL_Rect{0, 0, t->width, t->height};
        auto from = [&](float at, int by) {
            return at >= 0 || !software ? at + float(by) : std::trunc(at) + float(by);
        };
        SDL_FRect part{from(dst.x, k.x), from(dst.y, k.y), float(k.w), float(k.h)};
        impl_->queue->copy(t, m, k, part);
        return;
    }
    impl_->queue->copy(t, m, nullptr, dst, 0, centre, flip, area, true);
}

// A turned draw on the software renderer through a turned copy, when there is one: false
// when the draw is to be sent as it is. A small picture drawn larger than it is stored,
// evenly, is turned at its own size and then scaled: it turns far fewer pixels and looks
// the same (turning and scaling both filter). Otherwise the copy is of the
// picture as drawn (or of its prepared copy), once such a draw has been seen in several
// frames.
bool Canvas::Impl::sprite_turned(Texture* t, int w, int h, const SDL_FRect& dst, SDL_FPoint centre,
                                 double angle, int flip, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 a,
                                 double ox, double oy) {
    const double kx = double(w) / t->width, ky = double(h) / t->height;
    const bool enlarged = kx >= enlarged_turn && ky >= enlarged_turn && std::abs(kx - ky) < 0.02 * kx;
    if (enlarged && t->width * t->height <= small_picture) {
        PreparedCopy* c = turned(t, t->width, t->height, angle, SDL_FPoint{float(ox), float(oy)}, flip, 1);
        if (!c) return false;
        // Scaled, it filters as its picture would.
        SDL_ScaleMode scaling = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(t->sdl, &scaling);
        SDL_SetTextureScaleMode(c->texture->sdl, scaling);
        const SDL_Rect& k = c->texture->trim;
        SDL_FRect box{float(dst.x + (c->at.x + k.x) * kx), float(dst.y + (c->at.y + k.y) * ky),
                      float(k.w * kx), float(k.h * ky)};
        Texture* turn = c->texture.get();
        if ((cr & cg & cb & a) != 255 && modulated_pays(w, h))
            if (Texture* m = modulated(*c, cr, cg, cb, a, turn))
                turn = m, cr = cg = cb = a = 255;
        queue->copy(turn, mix(cr, cg, cb, a), &k, box, 0, SDL_FPoint{}, SDL_FLIP_NONE, Area::of(box), true);
        return true;
    }
    if (!plain_draw(*t, w, h, flip, cr, cg, cb, a)) t = prepared_or_plain(t, w, h, cr, cg, cb, a, flip);
    const PreparedCopy* c = turned(t, w, h, angle, centre, flip, copy_sightings);
    if (!c) return false;
    // Placed as SDL places a turned draw: from the unturned box cut to whole pixels.
    const SDL_Rect& k = c->texture->trim;
    SDL_FRect at{std::trunc(dst.x) + float(c->at.x + k.x), std::trunc(dst.y) + float(c->at.y + k.y),
                 float(k.w), float(k.h)};
    queue->copy(c->texture.get(), mix(cr, cg, cb, a), k, at);
    return true;
}

namespace {

// Clips a part rectangle to the frame, shifting where its top-left lands.
bool clip_part(const Sprite& s, int& left, int& top, int& w, int& h, double& dx, double& dy) {
    int l = std::max(left, 0), t = std::max(top, 0);
    int r = std::min(left + w, s.width), b = std::min(top + h, s.height);
    if (r <= l || b <= t) return false;
    dx = l - left, dy = t - top;
    left = l, top = t, w = r - l, h = b - t;
    return true;
}

}  // namespace

void Canvas::sprite_part(const Sprite& s, double frame, int left, int top, int w, int h,
                         double x, double y, double xscale, double yscale, Colour blend,
                         double alpha) {
    if (!impl_->enabled) return;
    if (s.frames.empty() || !impl_->r) return;
    Texture* t = s.frames[std::size_t(s.frame_at(frame))].texture;
    Uint8 a = alpha_byte(alpha);
    double dx = 0, dy = 0;
    if (!t || a == 0 || xscale == 0 || yscale == 0 || !clip_part(s, left, top, w, h, dx, dy)) return;
    const Mix m = impl_->mix(Uint8(blend & 255), Uint8((blend >> 8) & 255), Uint8((blend >> 16) & 255), a);
    // The part's own top-left stays at (x, y); a negative scale extends it the other way.
    double x0 = x + impl_->off_x() + dx * xscale, y0 = y + impl_->off_y() + dy * yscale;
    double x1 = x0 + w * xscale, y1 = y0 + h * yscale;
    int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_Rect src{left, top, w, h};
    SDL_FRect dst{float(std::min(x0, x1)), float(std::min(y0, y1)), float(std::abs(x1 - x0)),
                  float(std::abs(y1 - y0))};
    if (flip == SDL_FLIP_NONE && xscale == 1 && yscale == 1) {
        impl_->queue->copy(t, m, src, dst);
        return;
    }
    if (impl_->prepare_copies && flip == SDL_FLIP_NONE) {
        // The whole frame prepared at the part's scale; the part is its share of that copy
        // (a bar filled to any width shares one copy).
        Uint8 cr = m.r, cg = m.g, cb = m.b, ca = m.a;
        int whole_w = int(std::lround(t->width * xscale)), whole_h = int(std::lround(t->height * yscale));
        Texture* p = impl_->prepared_or_plain(t, whole_w, whole_h, cr, cg, cb, ca, flip);
        if (p != t) {
            int l = int(std::lround(left * xscale)), tp = int(std::lround(top * yscale));
            SDL_Rect share{l, tp, std::min(int(dst.w), whole_w - l), std::min(int(dst.h), whole_h - tp)};
            impl_->queue->copy(p, impl_->mix(cr, cg, cb, ca), share, dst);
            return;
        }
    }
    SDL_FPoint centre{dst.w / 2, dst.h / 2};  // SDL's own when it is given none
    impl_->queue->copy(t, m, &src, dst, 0, centre, flip, Area::of(dst), true);
}

void Canvas::sprite_stretched(const Sprite& s, double frame, double x, double y, double w,
                              double h, Colour blend, double alpha) {
    if (!impl_->enabled) return;
    if (s.width <= 0 || s.height <= 0) return;
    sprite(s, frame, x, y, w / s.width, h / s.height, 0, blend, alpha);
}

void Canvas::sprite_general(const Sprite& s, double frame, int left, int top, int w, int h,
                            double x, double y, double xscale, double yscale, double angle,
                            Colour c1, Colour c2, Colour c3, Colour c4, double alpha) {
    if (!impl_->enabled) return;
    if (s.frames.empty() || !impl_->r) return;
    Texture* t = s.frames[std::size_t(s.frame_at(frame))].texture;
    double dx = 0, dy = 0;
    if (!t || alpha_byte(alpha) == 0 || !clip_part(s, left, top, w, h, dx, dy)) return;
    Turn turn(angle);
    double ox = x + impl_->off_x(), oy = y + impl_->off_y();
    double lx0 = dx * xscale, ly0 = dy * yscale, lx1 = lx0 + w * xscale, ly1 = ly0 + h * yscale;
    SDL_FPoint p[4] = {turn.at(ox, oy, lx0, ly0), turn.at(ox, oy, lx1, ly0),
                       turn.at(ox, oy, lx1, ly1), turn.at(ox, oy, lx0, ly1)};
    SDL_Color c[4] = {sdl_colour(c1, alpha), sdl_colour(c2, alpha), sdl_colour(c3, alpha),
                      sdl_colour(c4, alpha)};
    float u0 = float(left) / float(t->width), v0 = float(top) / float(t->height);
    float u1 = float(left + w) / float(t->width), v1 = float(top + h) / float(t->height);
    SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    impl_->push_quad(t, p, c, uv);
    impl_->flush();
}

// ---- shapes ----

void Canvas::rect(double x1, double y1, double x2, double y2, bool outline) {
    if (!impl_->enabled) return;
    if (!impl_->r) return;
    const Mix m = impl_->colour_mix();
    float l = float(std::min(x1, x2) + impl_->off_x()), t = float(std::min(y1, y2) + impl_->off_y());
    float w = float(std::abs(x2 - x1)), h = float(std::abs(y2 - y1));
    if (!outline) {
        SDL_FRect box{l, t, w, h};
        impl_->queue->fill(m, &box, 1, true);
        return;
    }
    // Four strips that do not overlap, so translucent outlines have even corners.
    SDL_FRect edges[4] = {{l, t, w, 1}, {l, t + h - 1, w, 1}, {l, t + 1, 1, h - 2}, {l + w - 1, t + 1, 1, h - 2}};
    impl_->queue->fill(m, edges, h > 2 ? 4 : 2, false);
}

void Canvas::rect_colour(double x1, double y1, double x2, double y2, Colour c1, Colour c2,
                         Colour c3, Colour c4, bool outline) {
    if (!impl_->enabled) return;
    if (!impl_->r) return;
    double a = impl_->state.alpha;
    double l = x1 + impl_->off_x(), t = y1 + impl_->off_y();
    double r = x2 + impl_->off_x(), b = y2 + impl_->off_y();
    if (!outline) {
        SDL_FPoint p[4] = {{float(l), float(t)}, {float(r), float(t)}, {float(r), float(b)}, {float(l), float(b)}};
        SDL_Color c[4] = {sdl_colour(c1, a), sdl_colour(c2, a), sdl_colour(c3, a), sdl_colour(c4, a)};
        impl_->solid_quad(p, c);
        return;
    }
    // Each edge a one-pixel quad blending its two corner colours.
    struct Edge { double ax, ay, bx, by; Colour ca, cb; double nx, ny; };
    const Edge edges[4] = {{l, t, r, t, c1, c2, 0, 1}, {r, t, r, b, c2, c3, -1, 0},
                           {r, b, l, b, c3, c4, 0, -1}, {l, b, l, t, c4, c1, 1, 0}};
    for (const Edge& e : edges) {
        SDL_FPoint p[4] = {{float(e.ax), float(e.ay)}, {float(e.bx), float(e.by)},
                           {float(e.bx + e.nx), float(e.by + e.ny)}, {float(e.ax + e.nx), float(e.ay + e.ny)}};
        SDL_Color c[4] = {sdl_colour(e.ca, a), sdl_colour(e.cb, a), sdl_colour(e.cb, a), sdl_colour(e.ca, a)};
        impl_->solid_quad(p, c);
    }
}

void Canvas::line(double x1, double y1, double x2, double y2, double width) {
    if (!impl_->enabled) return;
    if (!impl_->r) return;
    x1 += impl_->off_x(), x2 += impl_->off_x(), y1 += impl_->off_y(), y2 += impl_->off_y();
    if (width <= 1) {
        SDL_FPoint ends[2] = {{float(x1), float(y1)}, {float(x2), float(y2)}};
        impl_->queue->lines(impl_->colour_mix(), ends, 2);
        return;
    }
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    if (len == 0) return;
    double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    SDL_FPoint p[4] = {{float(x1 + nx), float(y1 + ny)}, {float(x2 + nx), float(y2 + ny)},
                       {float(x2 - nx), float(y2 - ny)}, {float(x1 - nx), float(y1 - ny)}};
    SDL_Color k = sdl_colour(impl_->state.colour, impl_->state.alpha);
    SDL_Color c[4] = {k, k, k, k};
    impl_->solid_quad(p, c);
}

void Canvas::circle(double x, double y, double r, bool outline) {
    if (!impl_->enabled) return;
    if (!impl_->r || r <= 0) return;
    x += impl_->off_x(), y += impl_->off_y();
    const int n = std::clamp(to_int(2 * pi * r / 6), 16, 128);
    SDL_Color k = sdl_colour(impl_->state.colour, impl_->state.alpha);
    auto& v = impl_->verts;
    auto& idx = impl_->indices;
    impl_->flush();
    if (outline) {
        SDL_FPoint pts[129];
        for (int i = 0; i <= n; ++i) {
            double a = 2 * pi * i / n;
            pts[i] = SDL_FPoint{float(x + r * std::cos(a)), float(y + r * std::sin(a))};
        }
        impl_->queue->lines(impl_->colour_mix(), pts, n + 1);
        return;
    }
    v.push_back(SDL_Vertex{{float(x), float(y)}, k, {0, 0}});
    for (int i = 0; i < n; ++i) {
        double a = 2 * pi * i / n;
        v.push_back(SDL_Vertex{{float(x + r * std::cos(a)), float(y + r * std::sin(a))}, k, {0, 0}});
        idx.push_back(0);
        idx.push_back(1 + i);
        idx.push_back(1 + (i + 1) % n);
    }
    impl_->flush();
}

// ---- text ----

void Canvas::Impl::draw_text(double x, double y, std::string_view s, const TextStyle& st) {
    const Font* f = st.font;
    const double xscale = st.xscale, yscale = st.yscale, angle = st.angle, alpha = st.alpha;
    const Colour top = st.colour, bottom = st.gradient.value_or(st.colour);
    Uint8 a = alpha_byte(alpha);
    if (!f || !r || a == 0 || xscale == 0 || yscale == 0) return;
    layout(*f, s, st.width, lines);
    double lh = st.sep < 0 ? f->line_height() : st.sep;
    double block = lh * double(lines.size());
    double y0 = st.valign == VAlign::top ? 0 : st.valign == VAlign::middle ? -block / 2 : -block;
    double ox = x + off_x(), oy = y + off_y();
    // Upright, unmirrored, single-colour text is plain copies; the rest is geometry.
    bool plain = angle == 0 && top == bottom && xscale > 0 && yscale > 0;
    Turn turn(angle);
    SDL_Color ct = sdl_colour(top, alpha), cb = sdl_colour(bottom, alpha);
    SDL_Color cols[4] = {ct, ct, cb, cb};
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& ln = lines[li];
        double pen = st.halign == HAlign::left ? 0 : st.halign == HAlign::centre ? -ln.width / 2 : -ln.width;
        double ly = y0 + lh * double(li);
        for (std::size_t i = ln.begin; i < ln.end; ++i) {
            const Glyph* g = f->glyph((unsigned char)s[i]);
            if (!g) continue;
            if (g->texture && g->w > 0 && g->h > 0) {
                double gx = pen + g->xoffset, gy = ly + g->yoffset;
                Texture* t = g->texture;
                if (plain) {
                    SDL_Rect src{g->x, g->y, g->w, g->h};
                    SDL_FRect dst{float(ox + gx * xscale), float(oy + gy * yscale), float(g->w * xscale),
                                  float(g->h * yscale)};
                    queue->copy(t, mix(ct.r, ct.g, ct.b, a), &src, dst, 0, SDL_FPoint{}, SDL_FLIP_NONE,
                                Area::of(dst), false);
                } else {
                    double gx1 = gx + g->w, gy1 = gy + g->h;
                    SDL_FPoint p[4] = {turn.at(ox, oy, gx * xscale, gy * yscale),
                                       turn.at(ox, oy, gx1 * xscale, gy * yscale),
                                       turn.at(ox, oy, gx1 * xscale, gy1 * yscale),
                                       turn.at(ox, oy, gx * xscale, gy1 * yscale)};
                    float u0 = float(g->x) / float(t->width), v0 = float(g->y) / float(t->height);
                    float u1 = float(g->x + g->w) / float(t->width), v1 = float(g->y + g->h) / float(t->height);
                    SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
                    push_quad(t, p, cols, uv);
                }
            }
            pen += g->advance;
        }
    }
    flush();
}

void Canvas::text(double x, double y, std::string_view s, const TextStyle& style) {
    impl_->note_text(s, style);
    if (!impl_->enabled) return;
    impl_->draw_text(x, y, s, style);
}

void Canvas::text(double x, double y, std::string_view s) { text(x, y, s, text_style()); }

TextStyle Canvas::text_style() const {
    const DrawState& st = impl_->state;
    return {.font = st.font, .halign = st.halign, .valign = st.valign, .colour = st.colour,
            .alpha = st.alpha};
}

double Canvas::string_width(std::string_view s, const TextStyle& style) const {
    if (!style.font) return 0;
    layout(*style.font, s, style.width, impl_->lines);
    double w = 0;
    for (const Line& ln : impl_->lines) w = std::max(w, ln.width);
    return w * std::abs(style.xscale);
}

double Canvas::string_height(std::string_view s, const TextStyle& style) const {
    if (!style.font) return 0;
    layout(*style.font, s, style.width, impl_->lines);
    double lh = style.sep < 0 ? style.font->line_height() : style.sep;
    return lh * double(impl_->lines.size()) * std::abs(style.yscale);
}

double Canvas::string_width(std::string_view s) const { return string_width(s, text_style()); }
double Canvas::string_height(std::string_view s) const { return string_height(s, text_style()); }

}  // namespace rt
