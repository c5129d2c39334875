// The protected key-value map: an ordered map of text keys to values, and the codec that
// turns it into a versioned, checksummed text file. Loading and saving through the storage
// folder lives in Storage (storage.h); this file knows nothing of files.
//
// The encoding, one '\n'-terminated line each:
//   SHMAP 1                          magic and format version
//   <key> R <16 hex digits> <decimal> a real: its IEEE-754 bits, then the value for readers
//   <key> S <text>                   a text
//   CRC <8 hex digits>               CRC-32 of every byte before this line
// Keys escape '\\', space and control bytes; texts escape '\\' and control bytes
// (\\ \n \r \t \xHH). Decoding is strict: anything our encoder would not have written
// makes the whole map unreadable, so damage never passes for an empty or partial map.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/value.h"

namespace rt {

/// Keys in the order they were first set; setting an existing key replaces it in place.
/// Lookups go through a hash index, so filling a map is linear in its keys.
class ValueMap {
public:
    using Entry = std::pair<std::string, Value>;

    /// The value under key, or null when the key is absent.
    const Value* find(std::string_view key) const;
    /// The real under key; dflt when the key is absent or holds a text.
    double get_real(std::string_view key, double dflt) const;
    /// Stores v under key, in place if present, at the end if not; throws
    /// std::invalid_argument on an empty key.
    void set(std::string_view key, Value v);
    /// Removes key; false when it was absent.
    bool erase(std::string_view key);

    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    /// The entries in insertion order.
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;  // key: entry
};

/// What a load found: the map, no file, a file that could not be read, or one that was
/// read (or looked at) and is not an intact map.
enum class MapStatus { ok, missing, unreadable, damaged };

/// The outcome of decoding or loading a map; map is empty unless status is ok.
struct MapResult {
    MapStatus status = MapStatus::missing;
    ValueMap map;
    std::string reason;  // why the file is unreadable or damaged; empty otherwise

    bool ok() const { return status == MapStatus::ok; }
};

/// The file form of map; every value round-trips bit-exactly, NaNs and -0 included.
std::string encode_map(const ValueMap& map);

/// Parses bytes written by encode_map: ok with the map, or damaged with a reason. Linear
/// in the size of the bytes.
MapResult decode_map(std::string_view bytes);

/// CRC-32 (IEEE 802.3, as in zip and PNG) of bytes; exposed so tests can forge a
/// well-checksummed file that is wrong in some other way.
std::uint32_t crc32(std::string_view bytes);

}  // namespace rt
