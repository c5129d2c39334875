// The frame's draws, held until the frame is done and then sent to SDL in their order.
// On SDL's software renderer, where every pixel costs, a copy of a picture at its own size
// sends only the parts that show: not the cells where it has no alpha, not what a later
// opaque copy covers; its opaque parts go without blending, which gives the same pixels; a
// small one goes as one piece. Any other draw is sent whole (a scaled copy past the view's
// edges cut to the part that reaches it), or not at all when later opaque copies cover all
// of it. The pixels come out as they would without the queue, a cut copy's within a pixel.
// Only the canvas uses it; it pulls in SDL.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/canvas.h"
#include "platform/texture.h"

namespace rt {

/// How a draw is mixed in: a texture's colour and alpha modulation (or a shape's colour)
/// and the blend mode.
struct Mix {
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
};

/// A box on the view in view pixels (left, top, right, bottom).
struct Area {
    float l = 0, t = 0, r = 0, b = 0;

    static Area of(const SDL_FRect& k) { return Area{k.x, k.y, k.x + k.w, k.y + k.h}; }
    static Area of(const SDL_FPoint& p) { return Area{p.x, p.y, p.x, p.y}; }
    /// The box around both.
    Area joined(const Area& o) const {
        return Area{std::min(l, o.l), std::min(t, o.t), std::max(r, o.r), std::max(b, o.b)};
    }
};

class DrawQueue {
public:
    /// cull: leave out what does not show (worth it only where pixels cost, in software).
    DrawQueue(SDL_Renderer* r, bool cull);

    /// A copy of src of t at its own size: dst is src's size. The software renderer puts it
    /// on whole pixels, cutting the fractions of dst's place towards zero.
    void copy(Texture* t, const Mix& m, SDL_Rect src, const SDL_FRect& dst);
    /// Any other copy, scaled, turned (degrees clockwise, as SDL takes them) about centre
    /// or mirrored; src null for the whole texture. `area` is the box it covers.
    void copy(Texture* t, const Mix& m, const SDL_Rect* src, const SDL_FRect& dst, double angle,
              SDL_FPoint centre, int flip, const Area& area, bool counted);
    /// Triangles, textured or (t null) coloured by their vertices.
    void geometry(Texture* t, const Mix& m, const SDL_Vertex* v, int vertices, const int* indices,
                  int count, const Area& area);
    /// Filled rectangles in a colour.
    void fill(const Mix& m, const SDL_FRect* rects, int n, bool counted);
    /// A line through the points in a colour.
    void lines(const Mix& m, const SDL_FPoint* points, int n);

    /// Sends what is queued to the renderer and empties the queue.
    void run();
    /// Drops what is queued unsent.
    void clear();
    bool empty() const { return ops_.empty(); }
    /// Pixels sent, each draw counted by the box it covers on the view; see Canvas.
    double written = 0;

private:
    enum class Kind : Uint8 { exact, copy, geometry, fill, lines };
    struct Op {
        Kind kind = Kind::exact;
        bool counted = true;
        bool hidden = false;  // later opaque copies cover all of it
        Mix mix;
        Texture* t = nullptr;
        SDL_Rect src{};
        bool whole = false;  // the whole texture, src unused
        SDL_FRect dst{};
        double angle = 0;
        SDL_FPoint centre{};
        int flip = 0;
        int first = 0, n = 0;    // vertices, rects or points; for exact copies, pieces
        int ifirst = 0, ni = 0;  // indices
        Area area;
    };
    struct Run {
        int c0, c1, top;  // cells [c0, c1) of the rows from top on
        bool opaque;      // every pixel of it opaque, to be copied without blending
    };
    struct Piece {
        SDL_Rect at;  // on the view
        bool opaque;
    };
    static constexpr int cell = 8;
    static constexpr int small_copy = 32 * 32;  // pixels
    static constexpr int columns = (view_width + cell - 1) / cell;
    static constexpr int rows = (view_height + cell - 1) / cell;

    /// Queues the op when it lies within reach of the view; one further off (or at NaN) is
    /// left out, as it could never show and its pixels would not fit the whole numbers.
    void push(const Op& op);
    void cull();
    void cut(Op& op);
    /// Whether later opaque copies cover the box and `reach` pixels around it.
    bool covered(const Area& a, int reach) const;
    void send(const Op& op);
    void scaled_copy(const Op& op);
    void count(const Area& a, bool counted);

    SDL_Renderer* r_;
    bool cull_;
    std::vector<Op> ops_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_FRect> rects_;
    std::vector<SDL_FPoint> points_;
    std::vector<Piece> pieces_;  // of exact copies
    std::vector<Run> runs_, next_;
    std::array<bool, std::size_t(columns) * std::size_t(rows)> covered_{};
};

}  // namespace rt
