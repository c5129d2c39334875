/*
 * Picks the frame for an image index and tells whether a pixel belongs to the mask. For bbox masks
 * solid_at reads the stored box, so compute_bbox must run again after the frames, the size or the
 * mask kind change. Both take a frame without alpha as solid all over.
 */
#include "platform/sprite.h"

#include <cmath>

#include "platform/whole.h"

namespace rt {

int Sprite::frame_at(double image_index) const {
    int n = frame_count();
    if (n <= 0) return 0;
    // With 4 frames, -1.5 floors to -2, fmod keeps the sign, and the next line adds 4 to give 2.
    int i = to_int(std::fmod(std::floor(image_index), n));
    return i < 0 ? i + n : i;
}

bool Sprite::solid_at(int frame, int px, int py) const {
    if (px < 0 || py < 0 || px >= width || py >= height) return false;
    if (mask == MaskKind::box) return true;
    if (frames.empty()) return false;
    const auto& f = frames[std::size_t(frame_at(frame))];
    if (f.alpha.empty()) return true;
    if (mask == MaskKind::bbox)
        return px >= bbox.left && px <= bbox.right && py >= bbox.top && py <= bbox.bottom;
    return f.alpha[std::size_t(py) * std::size_t(width) + std::size_t(px)] > 0;
}

void Sprite::compute_bbox() {
    if (mask == MaskKind::box) {
        bbox = {0, 0, width - 1, height - 1};
        return;
    }
    PixelBox b{width, height, -1, -1};
    bool any_full = false;
    for (const auto& f : frames) {
        if (f.alpha.empty()) { any_full = true; continue; }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (f.alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)] > 0) {
                    if (x < b.left) b.left = x;
                    if (y < b.top) b.top = y;
                    if (x > b.right) b.right = x;
                    if (y > b.bottom) b.bottom = y;
                }
    }
    // If no pixel was set, b keeps right and bottom at -1 and so counts as empty. A single full
    // frame makes the union the whole size.
    bbox = any_full ? PixelBox{0, 0, width - 1, height - 1} : b;
}

std::unique_ptr<Sprite> Sprite::box(std::string name, int w, int h, double xo, double yo,
                                    int frames) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->width = w;
    s->height = h;
    s->xorigin = xo;
    s->yorigin = yo;
    s->mask = MaskKind::box;
    s->frames.resize(std::size_t(frames));
    s->compute_bbox();
    return s;
}

}  // namespace rt
