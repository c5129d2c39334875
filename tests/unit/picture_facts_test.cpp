// The facts file the bake writes beside the sprite pictures: read back, it gives what
// decoding the pictures gives; a picture changed since, or a damaged file, is decoded.
#include "platform/picture_facts.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets.h"
#include "support/test_game.h"

namespace fs = std::filesystem;
using namespace rt;

namespace {

void write_picture(const fs::path& p, int w, int h, Uint8 alpha_left, Uint8 alpha_right) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint8* at = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            at[0] = Uint8(x * 9), at[1] = Uint8(y * 7), at[2] = 90;
            at[3] = x < w / 2 ? alpha_left : (y > 2 ? alpha_right : 0);
        }
    ASSERT_EQ(IMG_SavePNG(s.get(), p.string().c_str()), 0) << IMG_GetError();
}

void expect_same(const PictureFacts& got, const PictureFacts& want) {
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.opaque, want.opaque);
    EXPECT_EQ(got.trim.x, want.trim.x);
    EXPECT_EQ(got.trim.y, want.trim.y);
    EXPECT_EQ(got.trim.w, want.trim.w);
    EXPECT_EQ(got.trim.h, want.trim.h);
    EXPECT_EQ(got.alpha.size(), want.alpha.size());
    EXPECT_EQ(got.alpha.words(), want.alpha.words());
}

class PictureFactsTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    fs::path facts = dir.path() / PictureFactsFile::file_name;
    std::vector<fs::path> pictures{dir.path() / "a_0.png", dir.path() / "b_0.png", dir.path() / "c_0.png"};

    void SetUp() override {
        write_picture(pictures[0], 37, 21, 0, 255);    // clear on the left
        write_picture(pictures[1], 64, 64, 255, 255);  // opaque but for a corner
        write_picture(pictures[2], 5, 130, 128, 0);    // see-through on the left only
        PictureFactsFile::write(facts, pictures);
    }
};

TEST_F(PictureFactsTest, TheFileGivesWhatDecodingGives) {
    PictureFactsFile known = PictureFactsFile::read(facts);
    ASSERT_EQ(known.size(), 3u);
    for (const fs::path& p : pictures) {
        const PictureFacts* f = known.find(p);
        ASSERT_NE(f, nullptr) << p;
        expect_same(*f, read_facts(p));
    }
    // And a sprite made from them is the sprite decoding makes.
    DecodedSprite from_file = decode_sprite(nullptr, "s", 1, 0, 0, MaskKind::precise, {pictures[0]}, &known);
    DecodedSprite decoded = decode_sprite(nullptr, "s", 1, 0, 0, MaskKind::precise, {pictures[0]});
    EXPECT_EQ(from_file.sprite->bbox.left, decoded.sprite->bbox.left);
    EXPECT_EQ(from_file.sprite->bbox.right, decoded.sprite->bbox.right);
    EXPECT_EQ(from_file.sprite->bbox.top, decoded.sprite->bbox.top);
    EXPECT_EQ(from_file.sprite->bbox.bottom, decoded.sprite->bbox.bottom);
    EXPECT_EQ(from_file.sprite->frames[0].alpha.words(), decoded.sprite->frames[0].alpha.words());
    // The box from the frames' alpha boxes is the one a pass over every pixel finds.
    PixelBox whole = from_file.sprite->bbox;
    from_file.sprite->compute_bbox();
    EXPECT_EQ(from_file.sprite->bbox.left, whole.left);
    EXPECT_EQ(from_file.sprite->bbox.right, whole.right);
    EXPECT_EQ(from_file.sprite->bbox.top, whole.top);
    EXPECT_EQ(from_file.sprite->bbox.bottom, whole.bottom);
}

// A picture drawn again after the bake is not taken from the file, nor is one elsewhere.
TEST_F(PictureFactsTest, APictureChangedSinceIsNotTakenFromTheFile) {
    write_picture(pictures[1], 64, 64, 0, 255);
    fs::last_write_time(pictures[1], fs::last_write_time(pictures[1]) + std::chrono::seconds(5));
    PictureFactsFile known = PictureFactsFile::read(facts);
    EXPECT_EQ(known.find(pictures[1]), nullptr);
    EXPECT_NE(known.find(pictures[0]), nullptr);
    fs::create_directories(dir.path() / "other");
    fs::copy_file(pictures[0], dir.path() / "other" / "a_0.png");
    EXPECT_EQ(known.find(dir.path() / "other" / "a_0.png"), nullptr);
    EXPECT_EQ(known.find(dir.path() / "missing_0.png"), nullptr);
}

// A file cut short, grown or of another kind gives no facts at all, and no file gives none.
TEST_F(PictureFactsTest, ADamagedFileGivesNoFacts) {
    std::ifstream in(facts, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    for (const std::string& damaged : {whole.substr(0, whole.size() / 2), whole + "x",
                                       std::string("PNG") + whole.substr(3), std::string()}) {
        std::ofstream(facts, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_EQ(PictureFactsFile::read(facts).size(), 0u);
    }
    fs::remove(facts);
    EXPECT_EQ(PictureFactsFile::read(facts).size(), 0u);
}

}  // namespace
