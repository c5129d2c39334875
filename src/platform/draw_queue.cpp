#include "platform/draw_queue.h"

#include <algorithm>
#include <cmath>

namespace rt {

// The reserved sizes are starting capacities, not limits. With a null renderer the queueing calls
// return early, so nothing is ever held.
DrawQueue::DrawQueue(SDL_Renderer* r, bool cull) : r_(r), cull_(cull) {
    ops_.reserve(512);
    vertices_.reserve(1024);
    indices_.reserve(1536);
    pieces_.reserve(1024);
}

void DrawQueue::copy(Texture* t, const Mix& m, SDL_Rect src, const SDL_FRect& dst) {
    if (!r_ || !t || !t->ready() || src.w <= 0 || src.h <= 0) return;
    Op op;
    op.kind = Kind::exact, op.mix = m, op.t = t, op.src = src, op.dst = dst;
    op.area = Area::of(dst);
    push(op);
}

void DrawQueue::copy(Texture* t, const Mix& m, const SDL_Rect* src, const SDL_FRect& dst,
                     double angle, SDL_FPoint centre, int flip, const Area& area, bool counted) {
    // The whole picture needs pixels only as fine as the size it is drawn at.
    if (!r_ || !t || !(src ? t->ready() : t->ready(dst.w, dst.h))) return;
    Op op;
    op.kind = Kind::copy, op.counted = counted, op.mix = m, op.t = t, op.whole = src == nullptr;
    if (src) op.src = *src;
    op.dst = dst, op.angle = angle, op.centre = centre, op.flip = flip, op.area = area;
    push(op);
}

void DrawQueue::geometry(Texture* t, const Mix& m, const SDL_Vertex* v, int vertices,
                         const int* indices, int count, const Area& area) {
    if (!r_ || (t && !t->ready())) return;
    Op op;
    op.kind = Kind::geometry, op.mix = m, op.t = t, op.area = area;
    op.first = int(vertices_.size()), op.n = vertices;
    op.ifirst = int(indices_.size()), op.ni = count;
    vertices_.insert(vertices_.end(), v, v + vertices);
    indices_.insert(indices_.end(), indices, indices + count);
    push(op);
}

void DrawQueue::fill(const Mix& m, const SDL_FRect* rects, int n, bool counted) {
    if (!r_ || n <= 0) return;
    Op op;
    op.kind = Kind::fill, op.counted = counted, op.mix = m;
    op.first = int(rects_.size()), op.n = n;
    op.area = Area::of(rects[0]);
    for (int i = 0; i < n; ++i) {
        rects_.push_back(rects[i]);
        op.area = op.area.joined(Area::of(rects[i]));
    }
    push(op);
}

void DrawQueue::lines(const Mix& m, const SDL_FPoint* points, int n) {
    if (!r_ || n < 2) return;
    Op op;
    op.kind = Kind::lines, op.counted = false, op.mix = m;
    op.first = int(points_.size()), op.n = n;
    op.area = Area::of(points[0]);
    for (int i = 0; i < n; ++i) {
        points_.push_back(points[i]);
        op.area = op.area.joined(Area::of(points[i]));
    }
    push(op);
}

void DrawQueue::push(const Op& op) {
    // Floats hold every whole pixel up to 2^24, and sums of such places fit an int.
    constexpr float reach = 1 << 24;
    const Area& a = op.area;
    if (a.l >= -reach && a.t >= -reach && a.r <= reach && a.b <= reach) ops_.push_back(op);
}

// Also drops ops that were never sent. The arrays keep their capacity for the next batch, and the
// count in written is left alone.
void DrawQueue::clear() {
    ops_.clear();
    vertices_.clear();
    indices_.clear();
    rects_.clear();
    points_.clear();
    pieces_.clear();
}

void DrawQueue::run() {
    if (ops_.empty()) return;
    if (cull_) cull();
    for (const Op& op : ops_) send(op);
    clear();
}

// Back to front: each draw learns what the opaque copies after it cover, then adds what it
// covers itself.
void DrawQueue::cull() {
    covered_.fill(false);
    for (auto op = ops_.rbegin(); op != ops_.rend(); ++op) {
        if (op->kind == Kind::exact) cut(*op);
        else op->hidden = covered(op->area, 2);  // filtering and turning reach past the box
    }
}

// An exact copy as the pieces that show: cells of the view where the copy has some alpha
// and nothing later covers it, joined into rows of runs and runs that go on down.
void DrawQueue::cut(Op& op) {
    const int x = int(op.dst.x), y = int(op.dst.y);
    const int vl = std::max(x, 0), vr = std::min(x + op.src.w, view_width);
    const int vt = std::max(y, 0), vb = std::min(y + op.src.h, view_height);
    op.first = int(pieces_.size()), op.n = 0;
    if (vr <= vl || vb <= vt) return;
    const bool covers = op.mix.a == 255 && op.mix.mode != SDL_BLENDMODE_ADD;
    const int sx = op.src.x - x, sy = op.src.y - y;  // view to texture
    auto emit = [&](const Run& run, int bottom) {
        int x0 = std::max(run.c0 * cell, vl), x1 = std::min(run.c1 * cell, vr);
        int y0 = std::max(run.top * cell, vt), y1 = std::min(bottom * cell, vb);
        pieces_.push_back(Piece{SDL_Rect{x0, y0, x1 - x0, y1 - y0}, run.opaque});
        ++op.n;
    };
    runs_.clear();
    const int cx0 = vl / cell, cx1 = (vr - 1) / cell, cy0 = vt / cell, cy1 = (vb - 1) / cell;
    // A small copy goes whole, blended, unless later copies cover all of it: its pieces would
    // cost more calls than the pixels they leave out.
    if (op.src.w * op.src.h <= small_copy) {
        if (!covered(Area{float(vl), float(vt), float(vr), float(vb)}, 0))
            pieces_.push_back(Piece{SDL_Rect{vl, vt, vr - vl, vb - vt}, false}), ++op.n;
        return;
    }
    for (int cy = cy0; cy <= cy1; ++cy) {
        const int ct = cy * cell, cb = std::min(ct + cell, view_height);
        const int y0 = std::max(ct, vt), y1 = std::min(cb, vb);
        next_.clear();
        int start = -1;
        bool run_opaque = false;
        for (int cx = cx0; cx <= cx1; ++cx) {
            const int cl = cx * cell, cr = std::min(cl + cell, view_width);
            const int x0 = std::max(cl, vl), x1 = std::min(cr, vr);
            bool& cov = covered_[std::size_t(cy) * columns + std::size_t(cx)];
            bool shows = false, opaque = false;
            if (!cov) {
                bool any = false, all = false;
                op.t->cover.over(x0 + sx, y0 + sy, x1 + sx, y1 + sy, any, all);
                shows = any;
                opaque = covers && all;
                cov = opaque && x0 == cl && x1 == cr && y0 == ct && y1 == cb;
            }
            if (start >= 0 && (!shows || opaque != run_opaque)) next_.push_back({start, cx, cy, run_opaque}), start = -1;
            if (shows && start < 0) start = cx, run_opaque = opaque;
        }
        if (start >= 0) next_.push_back({start, cx1 + 1, cy, run_opaque});
        // A run the same as one of the row above goes on from it; the others end there.
        std::size_t j = 0;
        for (const auto& open : runs_) {
            while (j < next_.size() && next_[j].c0 < open.c0) ++j;
            if (j < next_.size() && next_[j].c0 == open.c0 && next_[j].c1 == open.c1 &&
                next_[j].opaque == open.opaque)
                next_[j].top = open.top;
            else
                emit(open, cy);
        }
        std::swap(runs_, next_);
    }
    for (const auto& open : runs_) emit(open, cy1 + 1);
}

bool DrawQueue::covered(const Area& a, int reach) const {
    int l = std::max(int(std::floor(a.l)) - reach, 0), t = std::max(int(std::floor(a.t)) - reach, 0);
    int r = std::min(int(std::ceil(a.r)) + reach, view_width), b = std::min(int(std::ceil(a.b)) + reach, view_height);
    if (r <= l || b <= t) return true;  // off the view
    for (int cy = t / cell; cy <= (b - 1) / cell; ++cy)
        for (int cx = l / cell; cx <= (r - 1) / cell; ++cx)
            if (!covered_[std::size_t(cy) * columns + std::size_t(cx)]) return false;
    return true;
}

void DrawQueue::count(const Area& a, bool counted) {
    if (!counted) return;
    // Only the part inside the view counts: a box from -10 to 30 across and 0 to 20 down adds 30 *
    // 20 = 600.
    double w = std::min<double>(a.r, view_width) - std::max<double>(a.l, 0);
    double h = std::min<double>(a.b, view_height) - std::max<double>(a.t, 0);
    if (w > 0 && h > 0) written += w * h;
}

// A scaled copy partly off the view is cut to the part of its picture that reaches the view,
// and a pixel of the picture more on each side for the filter: the software renderer would
// scale the whole of it into a picture of its own first. The part keeps the whole's edges
// and lands within a pixel of where it would as a share of it.
void DrawQueue::scaled_copy(const Op& op) {
    const SDL_FRect& d = op.dst;
    const float vl = std::max(d.x, 0.0f), vt = std::max(d.y, 0.0f);
    const float vr = std::min(d.x + d.w, float(view_width)), vb = std::min(d.y + d.h, float(view_height));
    const bool inside = vl == d.x && vt == d.y && vr == d.x + d.w && vb == d.y + d.h;
    SDL_Rect s = op.src;
    if (op.whole && SDL_QueryTexture(op.t->sdl, nullptr, nullptr, &s.w, &s.h) == 0) s.x = s.y = 0;
    if (!cull_ || inside || s.w <= 0 || s.h <= 0 || vr <= vl || vb <= vt) {
        SDL_RenderCopyF(r_, op.t->sdl, op.whole ? nullptr : &op.src, &op.dst);
        return;
    }
    const float kx = d.w / float(s.w), ky = d.h / float(s.h);
    const int x0 = std::max(0, int(std::floor((vl - d.x) / kx)) - 1), x1 = std::min(s.w, int(std::ceil((vr - d.x) / kx)) + 1);
    const int y0 = std::max(0, int(std::floor((vt - d.y) / ky)) - 1), y1 = std::min(s.h, int(std::ceil((vb - d.y) / ky)) + 1);
    // On the whole pixels the software renderer would put the whole on, its edges kept.
    const SDL_Rect whole{int(d.x), int(d.y), int(d.w), int(d.h)};
    auto edge = [](int from, int size, int i, int of) { return from + int(std::lround(double(i) * size / of)); };
    const int l = edge(whole.x, whole.w, x0, s.w), t = edge(whole.y, whole.h, y0, s.h);
    const SDL_Rect part{s.x + x0, s.y + y0, x1 - x0, y1 - y0};
    const SDL_Rect to{l, t, edge(whole.x, whole.w, x1, s.w) - l, edge(whole.y, whole.h, y1, s.h) - t};
    SDL_RenderCopy(r_, op.t->sdl, &part, &to);
}

void DrawQueue::send(const Op& op) {
    const Mix& m = op.mix;
    switch (op.kind) {
    case Kind::exact: {
        op.t->modulate(m.r, m.g, m.b, m.a, m.mode);
        if (!op.t->sdl) return;
        if (!cull_) {
            SDL_RenderCopyF(r_, op.t->sdl, &op.src, &op.dst);
            count(op.area, true);
            return;
        }
        const int sx = op.src.x - int(op.dst.x), sy = op.src.y - int(op.dst.y);
        for (int i = op.first; i < op.first + op.n; ++i) {
            const auto& [p, opaque] = pieces_[std::size_t(i)];
            op.t->modulate(m.r, m.g, m.b, m.a, opaque ? SDL_BLENDMODE_NONE : m.mode);
            SDL_Rect src{p.x + sx, p.y + sy, p.w, p.h};
            SDL_RenderCopy(r_, op.t->sdl, &src, &p);
            written += double(p.w) * double(p.h);
        }
        return;
    }
    case Kind::copy:
        if (op.hidden) return;
        op.t->modulate(m.r, m.g, m.b, m.a, m.mode);
        if (!op.t->sdl) return;
        if (op.angle == 0 && op.flip == SDL_FLIP_NONE)
            scaled_copy(op);
        else
            SDL_RenderCopyExF(r_, op.t->sdl, op.whole ? nullptr : &op.src, &op.dst, op.angle,
                              &op.centre, SDL_RendererFlip(op.flip));
        count(op.area, op.counted);
        return;
    case Kind::geometry:
        if (op.hidden) return;
        if (op.t) {
            op.t->modulate(m.r, m.g, m.b, m.a, m.mode);
            if (!op.t->sdl) return;
        } else {
            SDL_SetRenderDrawBlendMode(r_, m.mode);
        }
        SDL_RenderGeometry(r_, op.t ? op.t->sdl : nullptr, &vertices_[std::size_t(op.first)], op.n,
                           &indices_[std::size_t(op.ifirst)], op.ni);
        count(op.area, true);
        return;
    case Kind::fill:
    case Kind::lines:
        if (op.hidden) return;
        SDL_SetRenderDrawColor(r_, m.r, m.g, m.b, m.a);
        SDL_SetRenderDrawBlendMode(r_, m.mode);
        if (op.kind == Kind::lines) {
            SDL_RenderDrawLinesF(r_, &points_[std::size_t(op.first)], op.n);
            return;
        }
        SDL_RenderFillRectsF(r_, &rects_[std::size_t(op.first)], op.n);
        if (op.counted)
            for (int i = op.first; i < op.first + op.n; ++i) count(Area::of(rects_[std::size_t(i)]), true);
        return;
    }
}

}  // namespace rt
