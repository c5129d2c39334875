// Loading the baked asset folder: one manifest line an asset, each checked as it is read so
// that a broken build stops the game at start with the file to blame.
#include "platform/assets.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/font.h"
#include "platform/picture_facts.h"
#include "platform/texture.h"
#include "platform/types.h"

#if __has_include("platform/audio.h")
#include "platform/audio.h"
#include "platform/sound_decode.h"
// Set only when the audio header is there. Without it the sound lines are still checked and their
// paths kept, but nothing is decoded.
#define SHAMBLER_HAVE_AUDIO 1
#endif

namespace rt {

Assets::Assets() : textures_(std::make_unique<TextureStore>()) {}
// Destroying the store through its unique_ptr needs the complete TextureStore type, which this
// file has.
Assets::~Assets() = default;

void Assets::clear() {
    fonts_.clear();
    sprites_.clear();
    sounds_.clear();
    rigs_.clear();
    // Last, the reverse of load, which adds a sprite's textures before the sprite.
    textures_->clear();
}

namespace {

// Empty fields are kept, so that a stray space is noticed: "font " gives "font" and "", which
// expect then rejects. The result has at least one field, even for an empty line.
std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t sp = line.find(' ', start);
        if (sp == std::string::npos) sp = line.size();
        out.push_back(line.substr(start, sp - start));
        start = sp + 1;
    }
    return out;
}

// The whole field must be a number: "12x" fails because reading stops at the x, though `out` has
// been set to 12 by then. Callers must use `out` only when this returns true.
bool parse_int(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars ignores the locale, so "1.5" reads the same on any system.
bool parse_real(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_mask(const std::string& s, MaskKind& out) {
    if (s == "box") out = MaskKind::box;
    else if (s == "bbox") out = MaskKind::bbox;
    else if (s == "precise") out = MaskKind::precise;
    else return false;
    return true;
}

// For the maps that hold pointers. The reference returned is good until the entry is replaced or
// the assets are cleared.
template <class Map>
auto& lookup(const Map& m, std::string_view name, const char* what) {
    auto it = m.find(name);
    if (it == m.end()) throw UnknownName(std::string("unknown ") + what + " '" + std::string(name) + "'");
    return *it->second;
}

}  // namespace

// A sprite line of the manifest, read by one of the decoding threads.
struct Assets::SpriteJob {
    std::string name;
    int frames;
    double xo, yo;
    MaskKind mask;
    std::vector<std::filesystem::path> files;
    DecodedSprite done;
    // An exception leaving a thread's function would end the program, so it is kept here and
    // thrown again by load after the join.
    std::exception_ptr error;
};

// A sound line of the manifest, read ahead by one of the decoding threads.
struct Assets::SoundJob {
    std::string name;
    std::filesystem::path file;
    std::string where;  // "manifest line N: " and the line, for messages
    std::string line;
#ifdef SHAMBLER_HAVE_AUDIO
    PreparedSound done;
#endif
    std::exception_ptr error;
};

// A malformed line throws before any thread is started. After that, errors are reported in a fixed
// order once all threads have ended: sprites, then the rest of the manifest, then sounds.
void Assets::load(const std::filesystem::path& dir, SDL_Renderer* r, Audio* audio) {
    const auto manifest = dir / "manifest.txt";
    std::ifstream in(manifest);
    if (!in) throw AssetError("missing asset manifest " + manifest.string());

    // Every line is checked and the sprites and sounds gathered first; a few threads then
    // decode those (the files are most of the time the game takes to start) while this one
    // loads the rest of the manifest. Everything is added in the manifest's order.
    std::vector<std::string> lines;
    // Kept in memory because load_lines goes through them twice.
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    Jobs jobs;
    load_lines(dir, lines, r, audio, &jobs);
    IMG_Init(IMG_INIT_PNG);  // once, here, not by racing threads
    const PictureFactsFile known = PictureFactsFile::read(dir / "sprites" / PictureFactsFile::file_name);
    // Sprites and sounds share one range of job numbers, sprites first: with 3 sprites and 2
    // sounds, job 3 is the first sound.
    const std::size_t total = jobs.sprites.size() + jobs.sounds.size();
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic counter hands each number to one thread only, so a job is written by a single
        // thread and needs no lock. The job lists must not grow meanwhile, which holds because the
        // second load_lines call gets no list.
        for (std::size_t j; (j = next++) < total;) {
            if (j < jobs.sprites.size()) {
                SpriteJob& job = jobs.sprites[j];
                try {
                    job.done = decode_sprite(r, job.name, job.frames, job.xo, job.yo, job.mask, job.files, &known);
                } catch (...) {
                    job.error = std::current_exception();
                }
                continue;
            }
#ifdef SHAMBLER_HAVE_AUDIO
            SoundJob& job = jobs.sounds[j - jobs.sprites.size()];
            try {
                // `audio` is not null here, as sound jobs are gathered only when there is an audio
                // output.
                job.done = audio->prepare_sound(job.file);
            } catch (...) {
                job.error = std::current_exception();
            }
#endif
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the count is unknown; at least one thread is then
    // still used.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned i = 0; i < n && i < total; ++i) threads.emplace_back(work);
    std::exception_ptr rest;
    try {
        load_lines(dir, lines, r, audio, nullptr);
    } catch (...) {
        // Held back rather than thrown: leaving now would destroy threads that are still joinable,
        // which ends the program, and they still use the local variables here.
        rest = std::current_exception();
    }
    for (auto& t : threads) t.join();
    // Goes by manifest order, not by which thread failed first, so with several bad sprites the
    // first one listed is reported.
    for (SpriteJob& job : jobs.sprites)
        if (job.error) std::rethrow_exception(job.error);
    if (rest) std::rethrow_exception(rest);
    // The stores are filled on the calling thread only, after the join. If a name is listed twice,
    // the later sprite replaces the earlier.
    for (SpriteJob& job : jobs.sprites) {
        for (auto& t : job.done.textures) textures_->add(std::move(t));
        add_sprite(std::move(job.done.sprite));
    }
    jobs.sprites.clear();
#ifdef SHAMBLER_HAVE_AUDIO
    for (SoundJob& job : jobs.sounds) {
        // Errors from decoding and from adding both get the manifest line in front and the text of
        // the line behind.
        try {
            if (job.error) std::rethrow_exception(job.error);
            audio->add_sound(job.name, job.file, std::move(job.done));
        } catch (const std::exception& e) {
            throw AssetError(job.where + e.what() + " in '" + job.line + "'");
        }
    }
    jobs.sounds.clear();  // the decoded samples now live in the audio output
#endif
    // Comes after the job lists are cleared, so that what they held can be given back too.
    give_back_free_memory();
}

void Assets::load_lines(const std::filesystem::path& dir, const std::vector<std::string>& lines,
                        SDL_Renderer* r, Audio* audio, Jobs* jobs) {
    const auto manifest = dir / "manifest.txt";
    // With jobs: only checks every line and gathers the sprites and sounds. Without: loads
    // the rest.
    const bool gathering = jobs != nullptr;

    int line_no = 0;
    // A copy, since a carriage return may be cut from its end below.
    for (std::string line : lines) {
        // Counted before blank lines and remarks are skipped, so the number in a message matches
        // the file.
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto bad = [&](const std::string& why) {
            return AssetError(manifest.string() + " line " + std::to_string(line_no) + ": " + why +
                              " in '" + line + "'");
        };
        auto f = split_fields(line);
        // A line that starts with a space has an empty kind and ends up as an unknown asset kind.
        const std::string& kind = f[0];
        auto expect = [&](std::size_t n, const char* form) {
            if (f.size() != n) throw bad(std::string("expected '") + form + "'");
            for (const auto& field : f)
                if (field.empty()) throw bad("empty field (fields are separated by one space)");
        };
        auto check_file = [&](const std::filesystem::path& p) {
            // With the error code, a path that cannot be examined counts as missing instead of
            // throwing a filesystem error that lacks this message.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(p, ec)) throw AssetError("missing file " + p.string());
        };

        if (kind == "sprite") {
            expect(6, "sprite NAME FRAMES XORIGIN YORIGIN MASK");
            int frames = 0;
            double xo = 0, yo = 0;
            MaskKind mask{};
            if (!parse_int(f[2], frames) || frames < 1) throw bad("bad frame count " + f[2]);
            if (!parse_real(f[3], xo) || !parse_real(f[4], yo)) throw bad("bad origin");
            if (!parse_mask(f[5], mask)) throw bad("mask must be box, bbox or precise, not " + f[5]);
            if (!gathering) continue;
            std::vector<std::filesystem::path> files;
            // A sprite "walk" with 2 frames needs walk_0.png and walk_1.png.
            for (int i = 0; i < frames; ++i)
                files.push_back(dir / "sprites" / (f[1] + "_" + std::to_string(i) + ".png"));
            jobs->sprites.push_back(SpriteJob{f[1], frames, xo, yo, mask, std::move(files), {}, {}});
        } else if (kind == "font") {
            expect(2, "font NAME");
            // Fonts are given the renderer and loaded in the second pass, on the calling thread,
            // while the others decode.
            if (gathering) continue;
            fonts_[f[1]] = Font::load(r, dir / "fonts" / (f[1] + ".png"), dir / "fonts" / (f[1] + ".fnt"));
        } else if (kind == "sound") {
            expect(3, "sound NAME FILE");
            auto p = dir / f[2];
            if (gathering) {
                check_file(p);
                // Recorded even without an audio output, so sound_path works either way.
                sounds_[f[1]] = p;
#ifdef SHAMBLER_HAVE_AUDIO
                if (audio)
                    jobs->sounds.push_back(SoundJob{f[1], p, manifest.string() + " line " +
                                                    std::to_string(line_no) + ": ", line, {}, {}});
#endif
            }
        } else if (kind == "rig") {
            expect(3, "rig NAME FILE");
            if (gathering) continue;
            auto p = dir / f[2];
            // Only the path is kept for a rig, so a missing file is found here rather than at
            // first use.
            check_file(p);
            rigs_[f[1]] = p;
        } else {
            throw bad("unknown asset kind '" + kind + "'");
        }
    }
}

const Sprite& Assets::sprite(std::string_view name) const { return lookup(sprites_, name, "sprite"); }

// For callers that can do without the sprite: null for an unknown name, where sprite() throws.
const Sprite* Assets::find_sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

const Font& Assets::font(std::string_view name) const { return lookup(fonts_, name, "font"); }

const Font* Assets::find_font(std::string_view name) const {
    auto it = fonts_.find(name);
    return it == fonts_.end() ? nullptr : it->second.get();
}

// Rigs are stored as plain paths, not pointers, so lookup does not fit and the same error is made
// here.
const std::filesystem::path& Assets::rig_path(std::string_view name) const {
    auto it = rigs_.find(name);
    if (it == rigs_.end()) throw UnknownName("unknown rig '" + std::string(name) + "'");
    return it->second;
}

const std::filesystem::path& Assets::sound_path(std::string_view name) const {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) throw UnknownName("unknown sound '" + std::string(name) + "'");
    return it->second;
}

void Assets::add_sprite(std::unique_ptr<Sprite> s) {
    // The key is a copy, so the sprite keeps its own name when the pointer is moved into the map.
    std::string name = s->name;
    sprites_[std::move(name)] = std::move(s);
}

void Assets::mark_textures_undrawn() { textures_->mark_undrawn(); }

void Assets::release_undrawn_textures() {
    textures_->release_undrawn();
    give_back_free_memory();
}

void Assets::give_back_free_memory() {
#if defined(__GLIBC__)
    // The decoding threads and the pictures let go leave freed pages that the allocator
    // would keep for itself; the system gets them back.
    malloc_trim(0);
#endif
}

void Assets::add_font(std::string name, std::unique_ptr<Font> f) { fonts_[std::move(name)] = std::move(f); }

}  // namespace rt
