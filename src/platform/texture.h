// The drawing layer's private texture: an SDL texture with the colour, alpha and blend
// modulation it was last given, so that draws change SDL state only when it differs.
// Also the PNG loading that turns image files into sprites (textures plus alpha masks).
// Only the runtime's own .cpp files include this header; it pulls in SDL.
#pragma once
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sprite.h"

namespace rt {

/// The pixel format of every texture and of the offscreen canvas (32-bit, straight alpha).
inline constexpr Uint32 texture_format = SDL_PIXELFORMAT_ARGB8888;

/// One SDL texture (a sprite frame or a font atlas) and the modulation it last received.
struct Texture {
    SDL_Texture* sdl = nullptr;
    int width = 0, height = 0;
    bool opaque = false;  // no pixel lets the background through

    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Sets the modulation and blend mode, calling SDL only for what changed.
    void modulate(Uint8 r, Uint8 g, Uint8 b, Uint8 a, SDL_BlendMode mode) {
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

private:
    Uint8 r_ = 255, g_ = 255, b_ = 255, a_ = 255;
    SDL_BlendMode mode_ = SDL_BLENDMODE_BLEND;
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

private:
    std::vector<std::unique_ptr<Texture>> textures_;
};

/// Deleter for SDL surfaces held in unique_ptr.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// Reads a PNG (or any image SDL_image decodes) as a surface in texture_format; throws AssetError
/// naming the file when it is missing or cannot be decoded.
SurfacePtr load_rgba(const std::filesystem::path& file);

/// Builds a sprite from same-sized 32-bit surfaces with alpha, one a frame: alpha masks always (they
/// serve collisions and font trimming), textures only when the renderer is not null.
/// Throws AssetError when a frame's size differs from the first (naming it by `labels`).
std::unique_ptr<Sprite> sprite_from_surfaces(SDL_Renderer* r, std::string name, double xorigin,
                                             double yorigin, MaskKind mask,
                                             const std::vector<SDL_Surface*>& frames,
                                             TextureStore& store,
                                             const std::vector<std::string>& labels = {});

/// Loads a sprite from its frame files (all the same size); textures go to the store.
/// Throws AssetError naming the file that is missing, undecodable or of the wrong size.
std::unique_ptr<Sprite> load_sprite(SDL_Renderer* r, std::string name, int frames,
                                    double xorigin, double yorigin, MaskKind mask,
                                    const std::vector<std::filesystem::path>& files,
                                    TextureStore& store);

}  // namespace rt
