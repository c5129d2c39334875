// The drawing layer's private texture: an SDL texture with the colour, alpha and blend
// modulation it was last given, so that draws change SDL state only when it differs.
// Also the PNG loading that turns image files into sprites (textures plus alpha masks).
// Only the runtime's own .cpp files include this header; it pulls in SDL.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sprite.h"

namespace rt {

/// The pixel format of every texture and of the offscreen canvas (32-bit, straight alpha).
inline constexpr Uint32 texture_format = SDL_PIXELFORMAT_ARGB8888;

/// What a cell of a picture holds: no pixel with alpha, some, or only fully opaque pixels.
enum class Cover : std::uint8_t { clear, some, opaque };

/// A picture surveyed in square cells (the last row and column may be narrower), so that a
/// draw can leave out what is clear and what a later opaque draw hides.
struct CoverMap {
    static constexpr int cell = 8;
    int columns = 0, rows = 0;
    std::vector<Cover> cells;  // row by row; empty when not known

    /// The map of a 32-bit surface with alpha (not known for any other).
    static CoverMap of(SDL_Surface* s);
    /// Over the pixels [x0, x1) x [y0, y1), which lie in the picture: whether any may have
    /// alpha and whether all are opaque. Not known: some alpha, not all opaque.
    void over(int x0, int y0, int x1, int y1, bool& any, bool& all) const;
};

/// One SDL texture (a sprite frame or a font atlas) and the modulation it last received.
/// A texture made from an image file keeps its pixels there until it is first drawn, and
/// lets them go again when a room passes without drawing it (mark_undrawn, then
/// release_if_undrawn), so that only the pictures of what is in play take memory and a
/// picture that comes and goes within a room is read from its file once. Such a texture
/// drawn only at a half, a quarter or an eighth of its size or less keeps its pixels at
/// that size: the game scales its large pictures down a long way (a ring of 520 pixels
/// drawn at under 120).
struct Texture {
    SDL_Texture* sdl = nullptr;  // null while the pixels are in their file
    int width = 0, height = 0;
    bool opaque = false;  // no pixel lets the background through
    CoverMap cover;
    // The box of the pixels with some alpha; outside it a draw changes nothing, so a
    // draw at the texture's own size copies only this. Empty: the whole texture.
    SDL_Rect trim{0, 0, 0, 0};
    const std::uint64_t id = next_id();  // never reused, unlike the address

    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Marks the texture drawn and brings its pixels in from the file if they are out, fine
    /// enough for the whole picture drawn at w x h pixels; false when there is nothing to
    /// draw (the file could not be read: said once on stderr).
    bool ready(double w, double h) {
        used_ = true;
        if (file_.empty()) return sdl != nullptr;
        const int level = std::min(finest_, level_for(w, h));
        if ((!sdl || level < level_) && !failed_) load(level);
        finest_ = level;
        return sdl != nullptr;
    }
    /// ready for a draw of any part of the picture at its own size.
    bool ready() { return ready(width, height); }

    /// Sets the modulation and blend mode, calling SDL only for what changed.
    void modulate(Uint8 r, Uint8 g, Uint8 b, Uint8 a, SDL_BlendMode mode) {
        if (!sdl && !ready()) return;
        // An opaque picture drawn at full alpha covers what lies under it: a plain copy
        // gives the same pixels and spares the software renderer its blending.
        if (opaque && a == 255 && mode == SDL_BLENDMODE_BLEND) mode = SDL_BLENDMODE_NONE;
        if (r != r_ || g != g_ || b != b_) {
            SDL_SetTextureColorMod(sdl, r, g, b);
            r_ = r, g_ = g, b_ = b;
        }
        if (a != a_) {
            SDL_SetTextureAlphaMod(sdl, a);
            a_ = a;
        }
        if (mode != mode_) {
            SDL_SetTextureBlendMode(sdl, mode);
            mode_ = mode;
        }
    }

    /// A texture holding a copy of a 32-bit surface with alpha (converted to texture_format); null (with SDL's message in error)
    /// when the renderer cannot make one.
    static std::unique_ptr<Texture> from_surface(SDL_Renderer* r, SDL_Surface* rgba,
                                                 std::string* error = nullptr);
    /// A texture of an image file of that size, read when first drawn. Null renderer: never.
    static std::unique_ptr<Texture> from_file(SDL_Renderer* r, std::filesystem::path file, int w,
                                              int h, bool opaque, SDL_Rect trim);

    /// Forgets that the texture was drawn (at the start of a room).
    void mark_undrawn() { used_ = false; }
    /// For a texture from a file: lets its pixels go when it was not drawn since the last
    /// mark_undrawn; true when it did.
    bool release_if_undrawn();
    /// For a texture from a file: lets its pixels go now (they come back when next drawn),
    /// unless they are small (reading them again would cost more than they hold) or had to
    /// come back once already since the room last passed without them: a picture drawn as
    /// a prepared copy and also otherwise is read from its file twice at most, not each
    /// time it is needed another way.
    void release();
    /// How many times smaller than the texture its pixels are kept (1, 2, 4 or 8).
    int reduction() const { return 1 << level_; }
    /// Bytes of pixels it holds on the renderer now.
    std::size_t bytes() const {
        return sdl ? std::size_t(width >> level_) * std::size_t(height >> level_) * 4 : 0;
    }
    /// How many times pictures have been read from their files while the game ran.
    static std::size_t loads();

private:
    static constexpr int coarsest = 3;  // an eighth of the size
    static constexpr std::size_t small_bytes = 256u << 10;

    static std::uint64_t next_id();
    // The coarsest level (pixels kept at width >> level x height >> level, both exact)
    // that a draw of the whole picture at w x h still finds fine enough.
    int level_for(double w, double h) const;
    void load(int level);
    void adopt(SDL_Texture* t);
    void let_go();

    Uint8 r_ = 255, g_ = 255, b_ = 255, a_ = 255;
    SDL_BlendMode mode_ = SDL_BLENDMODE_BLEND;
    SDL_Renderer* renderer_ = nullptr;
    std::filesystem::path file_;
    bool used_ = false, failed_ = false;
    int level_ = 0;                // of the pixels held
    int finest_ = coarsest;        // the finest level asked for so far
    bool let_go_ = false;          // released since the room last passed without it
    bool keep_ = false;            // brought back after that: release() leaves it
};

/// Owns textures for as long as the sprites pointing at them live. It must be cleared (or
/// destroyed) before the renderer that made its textures is destroyed.
class TextureStore {
public:
    /// Takes ownership and returns the texture for sprite frames to point at.
    Texture* add(std::unique_ptr<Texture> t);
    /// Destroys every texture; sprites pointing at them must be gone first.
    void clear() { textures_.clear(); }
    /// How many textures it holds.
    std::size_t size() const { return textures_.size(); }
    /// Forgets which textures were drawn: a room begins.
    void mark_undrawn();
    /// Lets go the pixels of every texture from a file not drawn since mark_undrawn.
    void release_undrawn();
    /// Bytes of pixels held on the renderer now.
    std::size_t resident_bytes() const;

private:
    std::vector<std::unique_ptr<Texture>> textures_;
};

/// Deleter for SDL surfaces held in unique_ptr.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// The box of a 32-bit surface's pixels with some alpha (empty when every pixel is clear).
SDL_Rect alpha_box(SDL_Surface* s);

/// Reads a PNG (or any image SDL_image decodes) as a surface in texture_format; throws AssetError
/// naming the file when it is missing or cannot be decoded.
SurfacePtr load_rgba(const std::filesystem::path& file);

/// A surface in texture_format made 2^level times smaller (each side must divide by that),
/// each pixel the alpha-weighted mean of the block it stands for; null when SDL cannot
/// make one.
SurfacePtr reduced_surface(SDL_Surface* s, int level);

/// Builds a sprite from same-sized 32-bit surfaces with alpha, one a frame: each frame's box of
/// pixels with alpha (font trimming) and its alpha mask (collisions) unless the mask is a
/// box, textures only when the renderer is not null.
/// Throws AssetError when a frame's size differs from the first (naming it by `labels`).
std::unique_ptr<Sprite> sprite_from_surfaces(SDL_Renderer* r, std::string name, double xorigin,
                                             double yorigin, MaskKind mask,
                                             const std::vector<SDL_Surface*>& frames,
                                             TextureStore& store,
                                             const std::vector<std::string>& labels = {});

/// What a sprite frame's picture tells before it is drawn: its size, whether it is opaque,
/// the box of its pixels with some alpha and its mask.
struct PictureFacts {
    int width = 0, height = 0;
    bool opaque = false;
    SDL_Rect trim{0, 0, 0, 0};
    MaskBits alpha;
};

/// The facts of a decoded 32-bit surface with alpha.
PictureFacts facts_of(SDL_Surface* s);

/// Decodes a picture for its facts; throws AssetError naming the file it cannot read.
PictureFacts read_facts(const std::filesystem::path& file);

class PictureFactsFile;

/// A sprite read from its files, with the textures its frames point at, not yet in a store.
struct DecodedSprite {
    std::unique_ptr<Sprite> sprite;
    std::vector<std::unique_ptr<Texture>> textures;
};

/// Reads a sprite's frame files (all the same size) for its masks, or takes their facts
/// from `known` where it has them; the textures stay in the files until drawn. Safe to call
/// from several threads at once (after IMG_Init). Throws AssetError naming the file that
/// is missing, undecodable or of the wrong size.
DecodedSprite decode_sprite(SDL_Renderer* r, std::string name, int frames, double xorigin,
                            double yorigin, MaskKind mask,
                            const std::vector<std::filesystem::path>& files,
                            const PictureFactsFile* known = nullptr);

/// decode_sprite, with the textures handed to the store.
std::unique_ptr<Sprite> load_sprite(SDL_Renderer* r, std::string name, int frames,
                                    double xorigin, double yorigin, MaskKind mask,
                                    const std::vector<std::filesystem::path>& files,
                                    TextureStore& store);

}  // namespace rt
