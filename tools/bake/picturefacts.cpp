// Writes the facts of every sprite picture of the baked asset folder (size, opaque, the box
// of its pixels with some alpha, its mask) into sprites/pictures.facts, so that the game
// starts without decoding them all. A picture it cannot decode fails the bake, naming it.
//
// usage: shambler-picturefacts ASSETDIR
#include "bake.h"

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/picture_facts.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    bake::set_tool_name("shambler-picturefacts");
    if (argc != 2) bake::fail("usage: shambler-picturefacts ASSETDIR");
    const fs::path sprites = fs::path(argv[1]) / "sprites";
    std::vector<fs::path> pictures;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(sprites, ec))
        if (e.is_regular_file() && e.path().extension() == ".png") pictures.push_back(e.path());
    if (ec) bake::fail("cannot list " + sprites.string() + ": " + ec.message());
    std::sort(pictures.begin(), pictures.end());
    IMG_Init(IMG_INIT_PNG);
    try {
        rt::PictureFactsFile::write(sprites / rt::PictureFactsFile::file_name, pictures);
    } catch (const std::exception& e) {
        bake::fail(e.what());
    }
    return 0;
}
