// Cuts a rasterised sprite sheet (frames side by side, left to right, all the same width) into
// the per-frame PNGs of the baked asset folder, numbered from FIRST (0 unless given). A single
// rasterised frame goes through here too, as a sheet of one: rsvg-convert drops the alpha
// channel of a fully opaque drawing, and the asset folder promises RGBA frames.
//
// usage: shambler-spritesheet SHEET.png FRAMES OUTPREFIX [FIRST]
//        (writes OUTPREFIX{FIRST}.png .. OUTPREFIX{FIRST+FRAMES-1}.png)
#include "bake.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    bake::set_tool_name("shambler-spritesheet");
    if (argc != 4 && argc != 5) bake::fail("usage: shambler-spritesheet SHEET.png FRAMES OUTPREFIX [FIRST]");
    const std::string sheet_path = argv[1], prefix = argv[3];
    int frames = 0, first = argc == 5 ? -1 : 0;
    try {
        frames = std::stoi(argv[2]);
        if (argc == 5) first = std::stoi(argv[4]);
    } catch (const std::exception&) {
    }
    if (frames < 1) bake::fail(std::string("bad frame count '") + argv[2] + "'");
    if (first < 0) bake::fail(std::string("bad first frame number '") + argv[4] + "'");

    SDL_Surface* loaded = IMG_Load(sheet_path.c_str());
    if (!loaded) bake::fail("cannot read " + sheet_path + ": " + IMG_GetError());
    SDL_Surface* sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!sheet) bake::fail(std::string("cannot convert ") + sheet_path + ": " + SDL_GetError());
    if (sheet->w % frames != 0)
        bake::fail(sheet_path + " is " + std::to_string(sheet->w) + " px wide, which does not split into " +
                   std::to_string(frames) + " equal frames");
    const int w = sheet->w / frames;
    SDL_SetSurfaceBlendMode(sheet, SDL_BLENDMODE_NONE);
    for (int i = 0; i < frames; ++i) {
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, sheet->h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!frame) bake::fail(std::string("cannot make a surface: ") + SDL_GetError());
        SDL_Rect from{i * w, 0, w, sheet->h};
        SDL_BlitSurface(sheet, &from, frame, nullptr);
        std::string out = prefix + std::to_string(first + i) + ".png", tmp = out + ".tmp.png";
        if (IMG_SavePNG(frame, tmp.c_str()) != 0) bake::fail("cannot write " + tmp + ": " + IMG_GetError());
        SDL_FreeSurface(frame);
        std::error_code ec;
        std::filesystem::rename(tmp, out, ec);
        if (ec) bake::fail("cannot rename " + tmp + ": " + ec.message());
    }
    SDL_FreeSurface(sheet);
    return 0;
}
