// The storage folder: every file the game keeps lives in one directory (the per-user data
// folder in play, a temporary folder in tests). Writes are atomic: the bytes go to a
// temporary file of a unique name beside the target, are flushed to disk and then renamed
// over the old file, so a crash or a failed write leaves the old file whole.
//
// One copy of the game at a time owns a folder: a Storage holds a lock on it for its life,
// and on taking it deletes the temporaries that saves cut short left behind. A copy that
// cannot take the lock (another one runs), or a folder that cannot be written, runs without
// saving; a write past the file-size limit fails as on a full disk. A file may also be held:
// left as it is, never written or removed in this session (a save that cannot be read is
// never replaced by defaults). Such problems are notices, told once each on stderr and kept
// for the game to show on screen; other failures print one line to stderr and report false.
// Nothing here throws on a bad file.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value_map.h"

namespace rt {

/// What reading a file found.
enum class ReadStatus {
    ok,
    missing,
    unreadable,  // there, but it could not be read (no permission, an I/O error)
    damaged,     // read, or looked at, and found unfit: not a regular file, or too large
};

struct ReadResult {
    ReadStatus status = ReadStatus::missing;
    std::string bytes;   // the whole file when ok
    std::string reason;  // why it is unreadable or damaged
    bool ok() const { return status == ReadStatus::ok; }
};

/// Files by name inside one folder.
class Storage {
public:
    /// No file the game keeps is larger; a larger one is damaged, never read whole.
    static constexpr std::size_t max_file_size = 1 << 20;
    /// The lock file inside the folder.
    static constexpr const char* lock_name = "shambler.lock";

    /// Uses dir, creating it (and its parents) if missing, and takes its lock. A folder
    /// that cannot be used, or one locked by another copy, is a notice; every write then
    /// fails cleanly.
    explicit Storage(std::filesystem::path dir);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    /// The folder itself.
    const std::filesystem::path& dir() const { return dir_; }

    /// The path of a file in the folder; throws std::invalid_argument for an empty name or
    /// one holding '/', '\\' or "..", since names come from the game's code, not from users.
    std::filesystem::path path(std::string_view name) const;

    /// True when anything stands under the name (a file, a folder, a FIFO).
    bool exists(std::string_view name) const;

    /// The whole file, or why not. A non-regular file (FIFO, device, folder) or one above
    /// max_file_size is damaged, found without reading it and without waiting on it.
    ReadResult read_file(std::string_view name) const;
    /// The whole file when it reads ok; nullopt otherwise (unreadable and damaged reported).
    std::optional<std::string> read(std::string_view name) const;

    /// Deletes the file; false when it was absent, held, or could not be deleted (reported).
    bool remove(std::string_view name);

    /// Replaces the file with bytes atomically; false (old file intact, no temporary left
    /// behind) on any failure, reported once as a notice when the folder cannot be written.
    bool write_atomic(std::string_view name, std::string_view bytes);

    /// Renames name to aside, replacing what aside held; false (reported) when it cannot.
    bool set_aside(std::string_view name, std::string_view aside);

    /// Leaves the file as it is for this session: writes and removals of it fail. The
    /// reason becomes a notice.
    void hold(std::string_view name, const std::string& reason);
    /// True when a write of the file may succeed: the folder is ours and the file not held.
    bool can_write(std::string_view name) const;
    /// True when another copy of the game holds the folder's lock.
    bool locked_out() const { return locked_out_; }

    /// What the player must be told about the save folder, each once, oldest first.
    const std::vector<std::string>& notices() const { return notices_; }
    /// Adds a notice, printed on stderr the first time; one told already is not repeated.
    void notice(const std::string& what);

    /// Loads a value map file: ok, missing, unreadable (could not be read) or damaged (read
    /// and found unfit), the last two reported with the reason. Loading never changes it.
    MapResult load_map(std::string_view name) const;

    /// Saves map whole and atomically; false on failure (see write_atomic).
    bool save_map(std::string_view name, const ValueMap& map);

    /// Test hooks, empty in play. before_rename is called after the temporary file is
    /// written and synced, right before the rename; false makes the write fail there.
    /// before_read is called with the file's name before it is read; false makes the read
    /// fail as an I/O error would.
    std::function<bool()> before_rename;
    std::function<bool(std::string_view name)> before_read;

private:
    // Prints a problem on stderr, each line once: a save retried every step says it once.
    void report(const std::string& what) const;
    // Deletes the temporaries of interrupted writes; only the lock's holder may.
    void remove_leftovers();

    std::filesystem::path dir_;
    int lock_fd_ = -1;
    bool usable_ = false;       // the folder exists, is ours and takes files
    bool locked_out_ = false;
    bool write_failure_told_ = false;
    std::set<std::string, std::less<>> held_;
    std::vector<std::string> notices_;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace rt
