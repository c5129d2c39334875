/*
 * Packs what was learned from decoding pictures into one flat byte string, and later rebuilds it
 * as a table keyed by file name. Writing and reading mirror each other field by field, so a change
 * to the order or width of a number on one side needs the same change on the other. A lookup hands
 * out facts only while the picture's present size and time equal the stored ones, and a damaged
 * file yields an empty table rather than a partial one.
 */
#include "platform/picture_facts.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/assets.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

// The file: this line, then per picture its name's length and name, its size in bytes and
// its time, width, height, opaque, the trim box, and the mask's bits as 64-bit words, all
// numbers in this machine's byte order (the bake writes the file where the game runs).
constexpr char magic[] = "shambler picture facts 1\n";

// Raw clock ticks, whose epoch and unit depend on the standard library: fit for an equality test,
// not for showing as a date. On failure only ec tells.
std::int64_t time_of(const fs::path& p, std::error_code& ec) {
    return std::int64_t(fs::last_write_time(p, ec).time_since_epoch().count());
}

struct Writer {
    std::string out;
    // Copies v's bytes as they lie, so T must be trivially copyable, and the cast at each call
    // fixes the width in the file.
    template <class T> void put(T v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
};

// Reads numbers off the file's bytes; any read past the end fails every read after it.
struct Reader {
    const std::string& in;
    std::size_t at = 0;
    bool ok = true;
    template <class T> T get() {
        T v{};
        // at never exceeds the size, so the subtraction cannot wrap. A failed read gives zero.
        if (!ok || in.size() - at < sizeof v) {
            ok = false;
            return v;
        }
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
    std::string text(std::size_t n) {
        if (!ok || in.size() - at < n) {
            ok = false;
            return {};
        }
        at += n;
        return in.substr(at - n, n);
    }
};

}  // namespace

void PictureFactsFile::write(const fs::path& file, const std::vector<fs::path>& pictures) {
    Writer w;
    w.out = magic;
    w.put(std::uint32_t(pictures.size()));
    for (const fs::path& p : pictures) {
        std::error_code ec;
        std::uintmax_t bytes = fs::file_size(p, ec);
        // A failed size skips time_of, which could overwrite ec and hide the error. Both are taken
        // before the decoding, so a picture rewritten meanwhile with a new time no longer matches
        // its entry.
        std::int64_t time = ec ? 0 : time_of(p, ec);
        if (ec) throw AssetError("cannot read " + p.string() + ": " + ec.message());
        PictureFacts f = read_facts(p);
        std::string name = p.filename().string();
        w.put(std::uint32_t(name.size()));
        w.out += name;
        w.put(std::uint64_t(bytes));
        w.put(time);
        w.put(std::int32_t(f.width));
        w.put(std::int32_t(f.height));
        w.put(std::uint8_t(f.opaque));
        for (int v : {f.trim.x, f.trim.y, f.trim.w, f.trim.h}) w.put(std::int32_t(v));
        w.put(std::uint64_t(f.alpha.size()));
        for (std::uint64_t word : f.alpha.words()) w.put(word);
    }
    // Written whole under another name and moved into place, so that a reader never sees
    // half a file.
    fs::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(w.out.data(), std::streamsize(w.out.size()));
        // The flush brings out write errors while they can still be thrown; the closing brace then
        // shuts the file before the rename.
        if (!out.flush()) throw AssetError("cannot write " + part.string());
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) throw AssetError("cannot write " + file.string() + ": " + ec.message());
}

PictureFactsFile PictureFactsFile::read(const fs::path& file) {
    PictureFactsFile facts;
    facts.folder_ = file.parent_path();
    std::ifstream in(file, std::ios::binary);
    if (!in) return facts;
    const std::string data(std::istreambuf_iterator<char>(in), {});
    Reader r{data};
    bool ok = r.text(sizeof magic - 1) == magic;
    const std::uint32_t count = ok ? r.get<std::uint32_t>() : 0;
    for (std::uint32_t i = 0; ok && r.ok && i < count; ++i) {
        std::string name = r.text(r.get<std::uint32_t>());
        Entry e;
        e.bytes = r.get<std::uint64_t>();
        e.time = r.get<std::int64_t>();
        PictureFacts& f = e.facts;
        f.width = r.get<std::int32_t>();
        f.height = r.get<std::int32_t>();
        f.opaque = r.get<std::uint8_t>() != 0;
        f.trim.x = r.get<std::int32_t>(), f.trim.y = r.get<std::int32_t>();
        f.trim.w = r.get<std::int32_t>(), f.trim.h = r.get<std::int32_t>();
        const std::uint64_t bits = r.get<std::uint64_t>();
        // The limits bound the allocation below to 16384 x 16384 bits, which is 4194304 words.
        ok = r.ok && f.width > 0 && f.height > 0 && f.width <= 16384 && f.height <= 16384 &&
             bits == std::uint64_t(f.width) * std::uint64_t(f.height);
        if (!ok) break;
        // Rounded up to whole words: a 10 x 10 mask has 100 bits and takes 2.
        const std::uint64_t n = (bits + 63) / 64;
        ok = data.size() - r.at >= n * sizeof(std::uint64_t);  // not cut short
        if (!ok) break;
        std::vector<std::uint64_t> words(n);
        for (auto& word : words) word = r.get<std::uint64_t>();
        ok = r.ok && f.alpha.assign_words(bits, std::move(words));
        if (ok) facts.entries_[name] = std::move(e);
    }
    // Bytes left over after the last entry count as damage too, and one bad entry discards the
    // good ones before it.
    if (!ok || !r.ok || r.at != data.size()) {
        std::fprintf(stderr, "shambler: %s is damaged; the pictures are read instead\n", file.string().c_str());
        facts.entries_.clear();
    }
    return facts;
}

const PictureFacts* PictureFactsFile::find(const fs::path& picture) const {
    // Paths are compared as written, without asking the disk, so another spelling of the same
    // folder finds nothing.
    if (picture.parent_path() != folder_) return nullptr;
    auto it = entries_.find(picture.filename().string());
    if (it == entries_.end()) return nullptr;
    std::error_code ec;
    std::uintmax_t bytes = fs::file_size(picture, ec);
    if (ec || bytes != it->second.bytes || time_of(picture, ec) != it->second.time || ec) return nullptr;
    return &it->second.facts;
}

}  // namespace rt
