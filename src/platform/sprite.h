// Sprites: frames of pixels with an origin and a collision mask. The pixels live in
// textures owned by the drawing layer; the mask lives here so that collisions work headless.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

struct Texture;  // the drawing layer's own; opaque to everyone else

/// How a sprite's collision shape is taken from its pixels.
enum class MaskKind { box, bbox, precise };

/// An axis-aligned box in sprite pixels, inclusive on all sides.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
};

/// One frame: its texture (null in mask-only sprites) and its alpha mask, row by row.
struct SpriteFrame {
    Texture* texture = nullptr;
    std::vector<std::uint8_t> alpha;  // width * height, empty for a full box
};

/// A named image strip with a shared size, origin and collision mask.
struct Sprite {
    std::string name;
    int width = 0, height = 0;
    double xorigin = 0, yorigin = 0;
    MaskKind mask = MaskKind::bbox;
    PixelBox bbox;  // union of the frames' opaque pixels (the whole frame for MaskKind::box)
    std::vector<SpriteFrame> frames;

    int frame_count() const { return int(frames.size()); }
    /// Frame index for a (possibly fractional or negative) image index, wrapping around.
    int frame_at(double image_index) const;
    /// True when pixel (px, py) of the frame is part of the mask.
    bool solid_at(int frame, int px, int py) const;
    /// Recomputes bbox from the frames' alpha (or the full size for MaskKind::box).
    void compute_bbox();

    /// A sprite with no pixels whose mask is the full w x h box, for tests and invisible objects.
    static std::unique_ptr<Sprite> box(std::string name, int w, int h, double xo, double yo,
                                       int frames = 1);
};

}  // namespace rt
