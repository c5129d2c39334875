// Sprites: frames of pixels with an origin and a collision mask. The pixels live in
// textures owned by the drawing layer; the mask lives here so that collisions work headless.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

/// A collision mask, one bit a pixel (set where the pixel is not fully transparent), read
/// and written by index like the row-by-row alpha it was made from.
class MaskBits {
public:
    /// One bit of a mask, to read or to set (any value above 0 sets it).
    class Bit {
    public:
        Bit(std::uint64_t& word, std::uint64_t bit) : word_(word), bit_(bit) {}
        Bit& operator=(unsigned v) {
            word_ = v > 0 ? word_ | bit_ : word_ & ~bit_;
            return *this;
        }
        operator bool() const { return (word_ & bit_) != 0; }

    private:
        std::uint64_t& word_;
        std::uint64_t bit_;
    };

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    /// n bits, all set when v is above 0.
    void assign(std::size_t n, unsigned v) {
        size_ = n;
        words_.assign((n + 63) / 64, v > 0 ? ~std::uint64_t(0) : 0);
    }
    bool operator[](std::size_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
    /// The bits 64 to a word, the first in the lowest bit, to store and read back.
    const std::vector<std::uint64_t>& words() const { return words_; }
    /// n bits from words as words() gave them; false (and empty) when they do not fit n.
    bool assign_words(std::size_t n, std::vector<std::uint64_t> words) {
        if (words.size() != (n + 63) / 64) return false;
        size_ = n;
        words_ = std::move(words);
        return true;
    }
    Bit operator[](std::size_t i) { return Bit(words_[i / 64], std::uint64_t(1) << (i % 64)); }

private:
    std::vector<std::uint64_t> words_;
    std::size_t size_ = 0;
};

/// One frame: its texture (null in mask-only sprites) and its mask, row by row.
struct SpriteFrame {
    Texture* texture = nullptr;
    MaskBits alpha;  // width * height bits, empty for a full box (and for box masks)
    std::optional<PixelBox> box;  // its pixels with some alpha, when read from its picture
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
