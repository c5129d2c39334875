// The game's loaded assets: sprites, fonts, and where the sounds and rigs are, read from the
// baked asset folder's manifest.txt at start. Sprites and fonts live here (with the textures
// behind them) for as long as the Assets do; everything else refers to them by pointer.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sprite.h"

struct SDL_Renderer;

namespace rt {

class Audio;
class Font;
class TextureStore;

/// A missing or broken asset file; the message names the file.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Assets {
public:
    Assets();
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    /// Reads dir/manifest.txt and everything it lists. A null renderer loads sprite masks
    /// and font metrics only (pure logic runs); a null audio skips registering sounds.
    /// Throws AssetError naming the missing or broken file (or the manifest line).
    /// The textures made here must be freed (by destroying or clearing the Assets) before
    /// the renderer is destroyed.
    void load(const std::filesystem::path& dir, SDL_Renderer* r, Audio* audio);
    /// Frees every sprite, font and texture.
    void clear();

    /// The sprite of that name; throws UnknownName naming it.
    const Sprite& sprite(std::string_view name) const;
    /// The sprite of that name, or null.
    const Sprite* find_sprite(std::string_view name) const;
    /// The font of that name; throws UnknownName naming it.
    const Font& font(std::string_view name) const;
    /// The font of that name, or null.
    const Font* find_font(std::string_view name) const;
    /// The rig file of that name; throws UnknownName naming it.
    const std::filesystem::path& rig_path(std::string_view name) const;
    /// The sound file of that name (also without an audio device); throws UnknownName.
    const std::filesystem::path& sound_path(std::string_view name) const;

    /// Adds (or replaces) a sprite made elsewhere, under its own name.
    void add_sprite(std::unique_ptr<Sprite> s);
    /// Adds (or replaces) a font made elsewhere (a sprite font built at run time).
    void add_font(std::string name, std::unique_ptr<Font> f);
    /// Where runtime-made sprites may keep their textures so that they go with the Assets.
    TextureStore& textures() { return *textures_; }

    /// Forgets which sprites were drawn: a room begins.
    void mark_textures_undrawn();
    /// Lets go the pixels of sprites not drawn since mark_textures_undrawn (they come back
    /// from their files when next drawn), so that the pictures of worlds not in play take
    /// no memory.
    void release_undrawn_textures();
    /// Hands memory freed by the loading back to the system (the end of load does so too).
    static void give_back_free_memory();

private:
    struct SpriteJob;
    struct SoundJob;
    struct Jobs {
        std::vector<SpriteJob> sprites;
        std::vector<SoundJob> sounds;
    };
    /// One pass over the manifest's lines: with jobs, checks every line and gathers the
    /// sprites and sounds; without, loads everything else.
    void load_lines(const std::filesystem::path& dir, const std::vector<std::string>& lines,
                    SDL_Renderer* r, Audio* audio, Jobs* jobs);

    std::unique_ptr<TextureStore> textures_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;
    std::map<std::string, std::filesystem::path, std::less<>> sounds_;
    std::map<std::string, std::filesystem::path, std::less<>> rigs_;
};

}  // namespace rt
