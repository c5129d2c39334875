// Font construction: parsing the baked .fnt metrics beside their atlas, and trimming the
// frames of a sprite strip into a proportional sprite font.
#include "platform/font.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/sprite.h"
#include "platform/texture.h"

namespace rt {

// Both are defined here, where Texture is complete: the header only declares it, and atlas_ needs
// the whole type to delete it.
Font::Font() = default;
Font::~Font() = default;

namespace {

std::vector<std::string> split_spaces(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be a number that fits an int: "12px" fails because parsing stops before its
// end, while "-3" passes, as offsets may need.
bool to_int(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::unique_ptr<Font> Font::load(SDL_Renderer* r, const std::filesystem::path& png,
                                 const std::filesystem::path& fnt) {
    std::ifstream in(fnt);
    if (!in) throw AssetError("missing font metrics " + fnt.string());
    // Loaded even without a renderer, since the glyph rectangles below are checked against the
    // atlas size.
    SurfacePtr atlas = load_rgba(png);

    std::unique_ptr<Font> f(new Font());
    bool have_height = false;
    int line_no = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto w = split_spaces(line);
        if (w.empty() || w[0][0] == '#') continue;
        auto bad = [&](const std::string& why) {
            return AssetError(fnt.string() + " line " + std::to_string(line_no) + ": " + why);
        };
        if (w[0] == "line_height") {
            if (w.size() != 2 || !to_int(w[1], f->line_height_) || f->line_height_ <= 0)
                throw bad("expected 'line_height H'");
            have_height = true;
        } else if (w[0] == "glyph") {
            int v[8];
            if (w.size() != 9) throw bad("expected 'glyph CODE X Y W H XOFFSET YOFFSET ADVANCE'");
            for (int i = 0; i < 8; ++i)
                if (!to_int(w[std::size_t(i) + 1], v[i])) throw bad("not a whole number: " + w[std::size_t(i) + 1]);
            // The code indexes the 256-entry tables below, so it is checked first.
            if (v[0] < 0 || v[0] > 255) throw bad("character code out of 0..255");
            // A rectangle may touch the edge: x 120 with width 8 fits an atlas 128 wide.
            if (v[3] < 0 || v[4] < 0 || v[1] < 0 || v[2] < 0 || v[1] + v[3] > atlas->w ||
                v[2] + v[4] > atlas->h)
                throw bad("glyph rectangle outside the " + std::to_string(atlas->w) + "x" +
                          std::to_string(atlas->h) + " atlas " + png.string());
            Glyph& g = f->glyphs_[std::size_t(v[0])];
            // The texture stays null until the atlas is made after the loop. A repeated code
            // replaces the earlier glyph.
            g = Glyph{nullptr, v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
            f->present_[std::size_t(v[0])] = true;
        } else {
            throw bad("unknown entry '" + w[0] + "'");
        }
    }
    if (!have_height) throw AssetError(fnt.string() + ": no line_height");

    if (r) {
        std::string err;
        f->atlas_ = Texture::from_surface(r, atlas.get(), &err);
        if (!f->atlas_) throw AssetError("cannot make a texture of " + png.string() + ": " + err);
        // Glyphs without pixels, such as a space, keep a null texture but still count as present
        // and move the pen.
        for (auto& g : f->glyphs_)
            if (g.w > 0 && g.h > 0) g.texture = f->atlas_.get();
    }
    return f;
}

std::unique_ptr<Font> Font::from_sprite(const Sprite& s, int first, bool proportional, int sep) {
    std::unique_ptr<Font> f(new Font());
    f->line_height_ = s.height;
    // For a frame 16 wide and sep 1 this is 17 / 3 = 5, plus 1, so 6. The minimum of 1 applies
    // before sep is added.
    const int blank_advance = std::max(1, (s.width + 1) / 3) + sep;
    for (int i = 0; i < s.frame_count(); ++i) {
        int code = first + i;
        // Codes rise with i, so a negative one is skipped while one past 255 ends the loop.
        if (code < 0) continue;
        if (code > 255) break;
        const SpriteFrame& fr = s.frames[std::size_t(i)];
        Glyph g;
        g.texture = fr.texture;
        g.h = s.height;
        // Both columns are inclusive, and start as the full frame width.
        int left = 0, right = s.width - 1;
        // Without alpha data the frame's box, if it has one, gives the columns.
        if (proportional && fr.alpha.empty() && fr.box) left = fr.box->left, right = fr.box->right;
        if (proportional && !fr.alpha.empty()) {
            // Starts inverted, so a frame with no pixel above zero alpha ends with right < left
            // and is taken as blank below.
            left = s.width, right = -1;
            for (int x = 0; x < s.width; ++x)
                for (int y = 0; y < s.height; ++y)
                    if (fr.alpha[std::size_t(y) * std::size_t(s.width) + std::size_t(x)] > 0) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        // One visible pixel settles the column, so this leaves only the loop over
                        // y.
                        break;
                    }
        }
        // When not proportional the range stays the full frame, so a transparent frame still
        // advances by its width plus sep.
        if (right < left) {
            g.texture = nullptr;
            g.advance = blank_advance;
        } else {
            // Only the sides are trimmed; y stays 0 and h the frame height, which keeps the glyphs
            // aligned vertically. Columns 3 to 9 of a 16-wide frame give x 3 and w 7; with sep 1
            // the advance is 8, or 17 when not proportional.
            g.x = left;
            g.w = right - left + 1;
            g.advance = (proportional ? g.w : s.width) + sep;
        }
        f->glyphs_[std::size_t(code)] = g;
        f->present_[std::size_t(code)] = true;
    }
    return f;
}

}  // namespace rt
