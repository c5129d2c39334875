// Fonts: per character a rectangle of pixels in a texture, where to place it against the
// pen and how far the pen moves. Ordinary fonts come baked from TTF as an atlas plus a
// metrics file; sprite fonts are made at run time from a sprite, one frame a glyph.
#pragma once
#include <array>
#include <filesystem>
#include <memory>

struct SDL_Renderer;

namespace rt {

struct Sprite;
struct Texture;

/// One character's pixels and metrics, in font pixels.
struct Glyph {
    Texture* texture = nullptr;  // null: metrics only (headless) or an empty glyph
    int x = 0, y = 0, w = 0, h = 0;    // the rectangle in the texture
    int xoffset = 0, yoffset = 0;      // the rectangle's place against the pen at the line top
    int advance = 0;                   // how far the pen moves
};

class Font {
public:
    /// An ordinary font: the atlas PNG and its .fnt metrics. With a null renderer only the
    /// metrics load. Throws AssetError naming the file that is missing or malformed.
    static std::unique_ptr<Font> load(SDL_Renderer* r, const std::filesystem::path& png,
                                      const std::filesystem::path& fnt);
    /// A sprite font: frame i is character first + i. Proportional trims each glyph to its
    /// opaque columns and sets glyphs sep pixels apart; otherwise each takes the frame width
    /// plus sep. A blank frame (the space) advances by a third of the frame width plus sep.
    /// The font draws from the sprite's textures, so the sprite must outlive it.
    static std::unique_ptr<Font> from_sprite(const Sprite& s, int first = 32,
                                             bool proportional = true, int sep = 1);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph of a byte; null for a character the font lacks.
    const Glyph* glyph(unsigned char c) const { return present_[c] ? &glyphs_[c] : nullptr; }
    /// The pen advance of a byte; 0 for a character the font lacks.
    int advance(unsigned char c) const { return present_[c] ? glyphs_[c].advance : 0; }
    /// The distance between lines when a text asks for the font's own (-1).
    int line_height() const { return line_height_; }

private:
    Font();
    std::array<Glyph, 256> glyphs_{};
    std::array<bool, 256> present_{};
    int line_height_ = 0;
    std::unique_ptr<Texture> atlas_;  // ordinary fonts own their atlas
};

}  // namespace rt
