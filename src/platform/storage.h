// The storage folder: every file the game keeps lives in one directory (the per-user data
// folder in play, a temporary folder in tests). Writes are atomic: the bytes go to a
// temporary file beside the target, are flushed to disk and then renamed over the old
// file, so a crash or a failed write leaves the old file whole. Failures print one line to
// stderr and report false; they never throw and never lose the old data.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value_map.h"

namespace rt {

/// Files by name inside one folder.
class Storage {
public:
    /// Uses dir, creating it (and its parents) if missing; a failure is reported on stderr
    /// and every later write fails cleanly.
    explicit Storage(std::filesystem::path dir);

    /// The folder itself.
    const std::filesystem::path& dir() const { return dir_; }

    /// The path of a file in the folder; throws std::invalid_argument for an empty name or
    /// one holding '/', '\\' or "..", since names come from the game's code, not from users.
    std::filesystem::path path(std::string_view name) const;

    /// True when the file exists as a regular file.
    bool exists(std::string_view name) const;

    /// Deletes the file; false when it was absent or could not be deleted (reported).
    bool remove(std::string_view name);

    /// The whole file; nullopt when absent or unreadable (the latter reported).
    std::optional<std::string> read(std::string_view name) const;

    /// Replaces the file with bytes atomically; false (reported, old file intact, no
    /// temporary left behind) on any failure.
    bool write_atomic(std::string_view name, std::string_view bytes);

    /// Loads a value map file: missing, unreadable (reported, with the reason) or ok.
    /// The file is never changed by loading.
    MapResult load_map(std::string_view name) const;

    /// Saves map whole and atomically; false on failure (see write_atomic).
    bool save_map(std::string_view name, const ValueMap& map);

    /// Test hook, empty in play: called after the temporary file is written and synced,
    /// right before the rename; returning false makes the write fail there.
    std::function<bool()> before_rename;

    /// The name of the temporary file write_atomic uses for name.
    static std::string temp_name(std::string_view name);

private:
    std::filesystem::path dir_;
};

}  // namespace rt
