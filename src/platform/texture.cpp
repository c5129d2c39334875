// PNG frames to sprites: decode with SDL_image, keep each frame's alpha for the masks and
// upload the pixels as textures when there is a renderer to draw with.
#include "platform/texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/assets.h"
#include "platform/picture_facts.h"

namespace rt {

Texture::~Texture() {
    if (sdl) SDL_DestroyTexture(sdl);
}

// The counter is atomic because decode_sprite may make textures on several threads at once. The
// first id is 1, so 0 is never handed out.
std::uint64_t Texture::next_id() {
    static std::atomic<std::uint64_t> n{0};
    return ++n;
}

namespace {
// The pitch is in bytes and may exceed four times the width, so the row offset is added to a byte
// pointer before the cast to pixels.
const Uint32* row_of(SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                           std::size_t(y) * std::size_t(s->pitch));
}

// True when a 32-bit surface has no pixel with alpha below 255.
bool every_pixel_opaque(SDL_Surface* s) {
    // A surface this loop cannot read counts as not opaque. That answer costs only speed, since
    // modulate then keeps blending instead of switching to a plain copy.
    if (s->format->BytesPerPixel != 4 || !s->format->Amask || SDL_MUSTLOCK(s)) return false;
    const Uint32 amask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = row_of(s, y);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & amask) != amask) return false;
    }
    return true;
}
}  // namespace

// Surveys a surface in two steps: one pass gathers two flags per cell, then the flags are turned
// into a Cover value. A surface it cannot read gives a map with no cells, which over() answers for
// with its cautious default.
CoverMap CoverMap::of(SDL_Surface* s) {
    CoverMap m;
    if (s->format->BytesPerPixel != 4 || !s->format->Amask || SDL_MUSTLOCK(s) || s->w <= 0 || s->h <= 0)
        return m;
    // Rounded up so that a partial cell at the edge is counted: a width of 20 gives (20 + 7) / 8 =
    // 3 columns, the last one 4 pixels wide.
    m.columns = (s->w + cell - 1) / cell, m.rows = (s->h + cell - 1) / cell;
    // Per cell, whether any pixel has alpha and whether every pixel is opaque.
    std::vector<std::uint8_t> any(std::size_t(m.columns) * std::size_t(m.rows), 0);
    // Starts at 1 because each row of a cell can only clear it, while any starts at 0 because each
    // row can only set it.
    std::vector<std::uint8_t> all(any.size(), 1);
    const Uint32 amask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = row_of(s, y);
        // The index of the first cell in this band. Rows 0 to 7 share one band, so c returns to
        // the same cells for each of them.
        std::size_t c = std::size_t(y / cell) * std::size_t(m.columns);
        for (int x0 = 0; x0 < s->w; x0 += cell, ++c) {
            // One OR and one AND over a run of up to 8 pixels stand in for a test per pixel.
            // Alphas of 255 and 0 give an OR of 255 and an AND of 0: some alpha, but not all
            // opaque. Only the alpha bits of either result are looked at.
            Uint32 some = 0, every = amask;
            for (int x = x0, x1 = std::min(x0 + cell, s->w); x < x1; ++x) some |= row[x], every &= row[x];
            any[c] |= (some & amask) != 0;
            all[c] &= (every & amask) == amask;
        }
    }
    m.cells.resize(any.size());
    // The opaque flag is tested first, since an opaque cell has its any flag set too.
    for (std::size_t i = 0; i < any.size(); ++i)
        m.cells[i] = all[i] ? Cover::opaque : any[i] ? Cover::some : Cover::clear;
    return m;
}

// Answers by whole cells, so the result may be cautious: any can be true although the pixels asked
// about are clear, because others in the same cell are not. It does not err the other way, so a
// draw left out on its word changes nothing on screen.
void CoverMap::over(int x0, int y0, int x1, int y1, bool& any, bool& all) const {
    if (cells.empty()) {
        any = true, all = false;
        return;
    }
    any = false, all = true;
    // The end is exclusive, hence the - 1: for x0 = 6 and x1 = 16 the cells are 0 and 15 / 8 = 1.
    // Using 16 / 8 would step into column 2, which may lie outside the map.
    for (int cy = y0 / cell; cy <= (y1 - 1) / cell; ++cy)
        for (int cx = x0 / cell; cx <= (x1 - 1) / cell; ++cx) {
            Cover c = cells[std::size_t(cy) * std::size_t(columns) + std::size_t(cx)];
            any |= c != Cover::clear;
            all &= c == Cover::opaque;
        }
}

// The result has an empty file_, so it has nowhere to read its pixels from again: ready() does not
// load it, and the release methods leave it alone.
std::unique_ptr<Texture> Texture::from_surface(SDL_Renderer* r, SDL_Surface* rgba,
                                               std::string* error) {
    // Textures are kept in the one format that window surfaces, GL and the offscreen canvas
    // share, so that SDL's software blitter takes its fast paths.
    SurfacePtr converted;
    if (rgba->format->format != texture_format) {
        converted.reset(SDL_ConvertSurfaceFormat(rgba, texture_format, 0));
        if (!converted) {
            if (error) *error = SDL_GetError();
            return nullptr;
        }
        // The caller's surface is left as it was. converted owns the new one and must outlive the
        // surveys below, which read through rgba.
        rgba = converted.get();
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, rgba);
    if (!t) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    auto tex = std::make_unique<Texture>();
    tex->width = rgba->w;
    tex->height = rgba->h;
    tex->opaque = every_pixel_opaque(rgba);
    tex->trim = alpha_box(rgba);
    tex->cover = CoverMap::of(rgba);
    tex->adopt(t);
    return tex;
}

// Takes over an SDL texture and brings the cached modulation back in step with it. Without this a
// reloaded picture could be drawn wrongly: if the old texture was last drawn at alpha 128, a
// cached 128 would make modulate skip the call that the new texture needs.
void Texture::adopt(SDL_Texture* t) {
    sdl = t;
    // Start from a known state so that the cached modulation is the texture's own.
    r_ = g_ = b_ = a_ = 255;
    mode_ = SDL_BLENDMODE_BLEND;
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
}

// Reads nothing: the size, opacity and trim come from the caller, and load() fetches the pixels
// when ready() first asks for them.
std::unique_ptr<Texture> Texture::from_file(SDL_Renderer* r, std::filesystem::path file, int w,
                                            int h, bool opaque, SDL_Rect trim) {
    auto tex = std::make_unique<Texture>();
    tex->width = w, tex->height = h, tex->opaque = opaque, tex->trim = trim;
    tex->renderer_ = r;
    tex->file_ = std::move(file);
    // Marked as failed from the start when there is no renderer, so that ready() does not try to
    // load.
    tex->failed_ = r == nullptr;
    return tex;
}

namespace {
// Counts the calls of load(), including those that fail. Decoding a picture for its facts is not
// counted.
std::atomic<std::size_t> picture_loads{0};
}  // namespace

std::size_t Texture::loads() { return picture_loads; }

// Tries one halving at a time and stops at the first that does not divide exactly or falls below
// the drawn size. A 520 x 520 picture drawn at 120 x 120 passes 260 and 130 but not 65, so the
// answer is level 2.
int Texture::level_for(double w, double h) const {
    int level = 0;
    while (level < coarsest) {
        const int k = level + 1;
        if (width % (1 << k) != 0 || height % (1 << k) != 0 || (width >> k) < w || (height >> k) < h)
            break;
        level = k;
    }
    return level;
}

// Called by ready() when there are no pixels, or when a draw needs finer ones than those held.
// Failures do not leave this method: they are printed and failed_ stops further attempts.
void Texture::load(int level) {
    ++picture_loads;
    // Coming back after a release sets keep_, which makes release() leave the pixels until a room
    // passes without the picture being drawn.
    if (let_go_) keep_ = true;
    try {
        SurfacePtr pixels = load_rgba(file_);
        // The masks, trim box and sprite size were taken from the file earlier and would not fit a
        // picture of another size.
        if (pixels->w != width || pixels->h != height)
            throw AssetError(file_.string() + " changed its size while the game ran");
        // Surveyed when first drawn whole rather than at the start, which has enough to read.
        if (level == 0 && cover.cells.empty()) cover = CoverMap::of(pixels.get());
        // Comes after the survey because pixels is replaced here, and the cover map must describe
        // the picture at full size.
        if (level > 0) {
            pixels = reduced_surface(pixels.get(), level);
            if (!pixels) throw AssetError("cannot make " + file_.string() + " smaller: " + SDL_GetError());
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, pixels.get());
        if (!t) throw AssetError("cannot make a texture of " + file_.string() + ": " + SDL_GetError());
        // The old texture goes only once the new one exists. If loading finer pixels fails, the
        // coarser ones stay and can still be drawn.
        if (sdl) SDL_DestroyTexture(sdl);
        level_ = level;
        adopt(t);
    } catch (const std::exception& e) {
        // The picture stays out of the game rather than the game stopping mid-level.
        std::fprintf(stderr, "shambler: %s; it is left out\n", e.what());
        failed_ = true;
    }
}

bool Texture::release_if_undrawn() {
    bool unused = sdl && !file_.empty() && !used_;
    if (unused) let_go();
    // Must follow let_go(), which sets let_go_. A picture that sat out the room starts afresh,
    // while one that was drawn keeps both flags.
    if (!used_) keep_ = let_go_ = false;
    return unused;
}

// The size that counts is that of the pixels held, not of the picture. 256 x 256 pixels take
// 262144 bytes, exactly small_bytes, and are let go; 255 x 256 stay.
void Texture::release() {
    if (!keep_ && bytes() >= small_bytes) let_go();
}

// Leaves finest_ as it is, so the next load is at least as fine as the finest draw so far and need
// not be repeated for that draw.
void Texture::let_go() {
    if (!sdl || file_.empty()) return;
    SDL_DestroyTexture(sdl);
    sdl = nullptr;
    let_go_ = true;
}

static_assert(texture_format == SDL_PIXELFORMAT_ARGB8888, "reduced_surface reads ARGB");

// Averages each block of n x n pixels into one. With level 1 and a block of two opaque pixels of
// red 200 and two clear ones, sa is 510 and sr 102000: red stays (102000 + 255) / 510 = 200, and
// alpha becomes (510 + 2) / 4 = 128. At level 3 a colour sum reaches at most 64 * 255 * 255 =
// 4161600, well within 32 bits.
SurfacePtr reduced_surface(SDL_Surface* s, int level) {
    SurfacePtr converted;
    if (s->format->format != texture_format) {
        converted.reset(SDL_ConvertSurfaceFormat(s, texture_format, 0));
        if (!converted) return nullptr;
        s = converted.get();
    }
    const int n = 1 << level, w = s->w / n, h = s->h / n;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, texture_format));
    if (!out) return nullptr;
    const std::uint32_t cells = std::uint32_t(n) * std::uint32_t(n);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                              std::size_t(y) * std::size_t(out->pitch));
        for (int x = 0; x < w; ++x) {
            // Colours weighted by their alpha, so that clear pixels lend the mean no colour.
            std::uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (int by = y * n; by < (y + 1) * n; ++by) {
                const Uint32* from = row_of(s, by) + x * n;
                for (int bx = 0; bx < n; ++bx) {
                    const Uint32 p = from[bx], a = p >> 24;  // ARGB, 8 bits each
                    sa += a, sr += (p >> 16 & 255) * a, sg += (p >> 8 & 255) * a, sb += (p & 255) * a;
                }
            }
            // Adding half the divisor rounds to nearest. A wholly clear block has sa = 0 and gives
            // colour 0 instead of dividing by zero.
            auto mean = [&](std::uint32_t v) { return sa ? (v + sa / 2) / sa : 0u; };
            row[x] = (sa + cells / 2) / cells << 24 | mean(sr) << 16 | mean(sg) << 8 | mean(sb);
        }
    }
    return out;
}

void TextureStore::mark_undrawn() {
    for (auto& t : textures_) t->mark_undrawn();
}

void TextureStore::release_undrawn() {
    for (auto& t : textures_) t->release_if_undrawn();
}

std::size_t TextureStore::resident_bytes() const {
    std::size_t bytes = 0;
    for (const auto& t : textures_) bytes += t->bytes();
    return bytes;
}

// The returned pointer stays good as the store grows, since the vector moves its unique_ptrs and
// not the textures they own.
Texture* TextureStore::add(std::unique_ptr<Texture> t) {
    textures_.push_back(std::move(t));
    return textures_.back().get();
}

namespace {

// An image as decoded, when it is 32-bit with alpha (all the masks need), else converted.
SurfacePtr load_with_alpha(const std::filesystem::path& file) {
    // With an error code the check does not throw on a file system error; such a file is reported
    // as missing through AssetError.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw AssetError("missing image file " + file.string());
    SurfacePtr raw(IMG_Load(file.string().c_str()));
    if (!raw)
        throw AssetError("cannot decode image " + file.string() + ": " + IMG_GetError());
    // Other channel orders pass unchanged, because the readers of facts find alpha through the
    // format's own mask.
    if (raw->format->BytesPerPixel == 4 && raw->format->Amask && !SDL_MUSTLOCK(raw.get())) return raw;
    SurfacePtr converted(SDL_ConvertSurfaceFormat(raw.get(), texture_format, 0));
    if (!converted)
        throw AssetError("cannot convert image " + file.string() + ": " + SDL_GetError());
    return converted;
}

}  // namespace

SurfacePtr load_rgba(const std::filesystem::path& file) {
    SurfacePtr raw = load_with_alpha(file);
    if (raw->format->format == texture_format) return raw;
    // Reached by 32-bit pictures whose channels are in another order; those without alpha were
    // already converted by load_with_alpha.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), texture_format, 0));
    if (!rgba)
        throw AssetError("cannot convert image " + file.string() + ": " + SDL_GetError());
    return rgba;
}

SDL_Rect alpha_box(SDL_Surface* s) {
    if (s->format->BytesPerPixel != 4 || !s->format->Amask) return SDL_Rect{0, 0, s->w, s->h};
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const Uint32 amask = s->format->Amask;
    // The box starts inside out, so the first pixel with alpha sets all four sides, and r stays at
    // -1 if there is none.
    int l = s->w, t = s->h, r = -1, b = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          std::size_t(y) * std::size_t(s->pitch));
        for (int x = 0; x < s->w; ++x)
            if (row[x] & amask) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (r < 0) return SDL_Rect{0, 0, 0, 0};
    // The sides found are inclusive, hence the + 1: columns 3 to 10 give a width of 8.
    return SDL_Rect{l, t, r - l + 1, b - t + 1};
}

namespace {

// Gives one entry per pixel, row by row with no pitch padding. An alpha of 1 counts as solid just
// as 255 does. The format is not checked here, so the surface must have 32-bit pixels.
MaskBits alpha_of(SDL_Surface* s) {
    MaskBits a;
    a.assign(std::size_t(s->w) * std::size_t(s->h), 0);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const auto* base = static_cast<const std::uint8_t*>(s->pixels);
    const Uint32 amask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(base + std::size_t(y) * std::size_t(s->pitch));
        for (int x = 0; x < s->w; ++x)
            if (row[x] & amask) a[std::size_t(y) * std::size_t(s->w) + std::size_t(x)] = 1;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return a;
}

}  // namespace

PictureFacts facts_of(SDL_Surface* s) {
    PictureFacts f;
    f.width = s->w, f.height = s->h;
    f.opaque = every_pixel_opaque(s);
    f.trim = alpha_box(s);
    f.alpha = alpha_of(s);
    return f;
}

PictureFacts read_facts(const std::filesystem::path& file) {
    // The temporary surface lives until the end of this statement, and the facts hold no pointer
    // into it.
    return facts_of(load_with_alpha(file).get());  // the facts need no conversion
}

namespace {

// A sprite of n frames of one size: facts(i) gives frame i's facts, label(i) names it in
// a fault, texture(i, facts) its texture (or null).
template <class Facts, class Label, class MakeTexture>
std::unique_ptr<Sprite> sprite_of(std::string name, double xorigin, double yorigin, MaskKind mask,
                                  std::size_t n, Facts facts, Label label, MakeTexture texture) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->xorigin = xorigin;
    s->yorigin = yorigin;
    s->mask = mask;
    s->frames.reserve(n);
    PixelBox box;
    for (std::size_t i = 0; i < n; ++i) {
        PictureFacts f = facts(i);
        // The first frame fixes the size. The union box starts inside out, so the first frame with
        // visible pixels replaces it and wholly clear frames do not widen it.
        if (i == 0) s->width = f.width, s->height = f.height, box = PixelBox{f.width, f.height, -1, -1};
        if (f.width != s->width || f.height != s->height)
            throw AssetError(label(i) + " is " + std::to_string(f.width) + "x" +
                             std::to_string(f.height) + ", but the first frame is " +
                             std::to_string(s->width) + "x" + std::to_string(s->height));
        // The sprite's box is the union of its frames' boxes of pixels with some alpha.
        if (f.trim.w > 0 && f.trim.h > 0)
            box = PixelBox{std::min(box.left, f.trim.x), std::min(box.top, f.trim.y),
                           std::max(box.right, f.trim.x + f.trim.w - 1),
                           std::max(box.bottom, f.trim.y + f.trim.h - 1)};
        SpriteFrame frame;
        // Must come before the mask bits are moved out of f below, as the callback is handed the
        // whole facts.
        frame.texture = texture(i, f);
        // PixelBox has inclusive right and bottom sides: a trim with x = 3 and w = 8 ends at 10.
        frame.box = f.trim.w > 0 && f.trim.h > 0
                        ? PixelBox{f.trim.x, f.trim.y, f.trim.x + f.trim.w - 1, f.trim.y + f.trim.h - 1}
                        : PixelBox{};
        // A box mask is solid everywhere: its bits would never be read.
        if (mask != MaskKind::box) frame.alpha = std::move(f.alpha);
        s->frames.push_back(std::move(frame));
    }
    // A box mask covers the whole frame, including its clear margins.
    s->bbox = mask == MaskKind::box ? PixelBox{0, 0, s->width - 1, s->height - 1} : box;
    return s;
}

}  // namespace

std::unique_ptr<Sprite> sprite_from_surfaces(SDL_Renderer* r, std::string name, double xorigin,
                                             double yorigin, MaskKind mask,
                                             const std::vector<SDL_Surface*>& frames,
                                             TextureStore& store,
                                             const std::vector<std::string>& labels) {
    if (frames.empty()) throw AssetError("sprite " + name + " has no frames");
    auto label = [&](std::size_t i) {
        return i < labels.size() ? labels[i] : name + " frame " + std::to_string(i);
    };
    auto texture = [&](std::size_t i, const PictureFacts&) -> Texture* {
        if (!r) return nullptr;
        std::string err;
        auto t = Texture::from_surface(r, frames[i], &err);
        if (!t) throw AssetError("cannot make a texture of " + label(i) + ": " + err);
        return store.add(std::move(t));
    };
    // name is copied rather than moved, since label still reads it by reference while the frames
    // are built.
    return sprite_of(name, xorigin, yorigin, mask, frames.size(),
                     [&](std::size_t i) { return facts_of(frames[i]); }, label, texture);
}

DecodedSprite decode_sprite(SDL_Renderer* r, std::string name, int frames, double xorigin,
                            double yorigin, MaskKind mask,
                            const std::vector<std::filesystem::path>& files,
                            const PictureFactsFile* known) {
    // The test for less than 1 comes first, because a negative count would turn into a huge one in
    // the cast.
    if (frames < 1 || std::size_t(frames) != files.size())
        throw AssetError("sprite " + name + " lists " + std::to_string(frames) + " frames but " +
                         std::to_string(files.size()) + " files");
    DecodedSprite out;
    auto facts = [&](std::size_t i) {
        // A picture with known facts is not opened here at all; its file is first read when it is
        // drawn.
        const PictureFacts* k = known ? known->find(files[i]) : nullptr;
        return k ? *k : read_facts(files[i]);
    };
    auto texture = [&](std::size_t i, const PictureFacts& f) -> Texture* {
        if (!r) return nullptr;
        out.textures.push_back(Texture::from_file(r, files[i], f.width, f.height, f.opaque, f.trim));
        // The frame points at the texture itself, so the pointer survives both the growth of
        // out.textures and the later move into a store.
        return out.textures.back().get();
    };
    out.sprite = sprite_of(std::move(name), xorigin, yorigin, mask, files.size(), facts,
                           [&](std::size_t i) { return files[i].string(); }, texture);
    return out;
}


std::unique_ptr<Sprite> load_sprite(SDL_Renderer* r, std::string name, int frames,
                                    double xorigin, double yorigin, MaskKind mask,
                                    const std::vector<std::filesystem::path>& files,
                                    TextureStore& store) {
    // If this throws, no texture has reached the store yet.
    DecodedSprite d = decode_sprite(r, std::move(name), frames, xorigin, yorigin, mask, files);
    for (auto& t : d.textures) store.add(std::move(t));
    return std::move(d.sprite);
}

}  // namespace rt
