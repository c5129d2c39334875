// What the game learns of a sprite frame's picture before it draws it: its size, whether it
// is opaque, the box of its pixels with some alpha and its collision mask. The bake writes
// them for every picture into one file beside the pictures, so that a start reads that file
// instead of decoding every picture; a picture changed since (another size or time) or
// missing from the file is decoded as before.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/texture.h"

namespace rt {

class PictureFactsFile {
public:
    /// The name of the file in a folder of pictures.
    static constexpr const char* file_name = "pictures.facts";

    /// Decodes each picture and writes the facts of all of them to file (the pictures lie
    /// in the file's folder). Throws AssetError naming a picture it cannot decode or a file
    /// it cannot write.
    static void write(const std::filesystem::path& file, const std::vector<std::filesystem::path>& pictures);
    /// The facts in file; none when it is missing, and none (said on stderr) when it is
    /// damaged.
    static PictureFactsFile read(const std::filesystem::path& file);

    /// The facts of a picture in the file's folder, when they are there and the picture is
    /// still the one they were taken from.
    const PictureFacts* find(const std::filesystem::path& picture) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::uintmax_t bytes = 0;
        std::int64_t time = 0;
        PictureFacts facts;
    };
    std::filesystem::path folder_;
    std::unordered_map<std::string, Entry> entries_;  // by file name
};

}  // namespace rt
