// The storage folder on POSIX: the folder's lock, bounded whole-file reads that never wait
// on a FIFO or a device, and the write-sync-rename replacement through a unique temporary.
#include "platform/storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace rt {

namespace {

// Reads errno as it stands, so call it before anything that may change errno, such as close or
// unlink.
std::string errno_text() { return std::strerror(errno); }

// A temporary is the target's name, this mark and six letters or digits from mkstemp.
constexpr std::string_view temp_mark = ".tmp-";
constexpr std::size_t temp_letters = 6;

// The length test ties the mark to the end of the name: save.dat.tmp-a1B2c3 has it at 8, and 8 + 5
// + 6 is its full 19 characters. Position 0 is refused because write_atomic puts a name before the
// mark.
bool is_temporary(std::string_view name) {
    std::size_t at = name.rfind(temp_mark);
    if (at == std::string_view::npos || at == 0 ||
        name.size() != at + temp_mark.size() + temp_letters)
        return false;
    return std::all_of(name.end() - temp_letters, name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// Writes every byte, retrying short writes and interrupts; the write that finds no more room
// (a full disk, the file-size limit) fails.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // No progress without an error could loop for ever, so it counts as a full disk; errno is
        // set for the caller's message.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Makes the rename itself durable; a failure here cannot undo it, so it is not an error.
void sync_dir(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

// Each early return leaves usable_ false: can_write then refuses writing, deleting and moving,
// while reading is still tried.
Storage::Storage(std::filesystem::path dir) : dir_(std::move(dir)) {
    // Past the file-size limit a write fails with EFBIG, as on a full disk, rather than the
    // signal killing the game halfway through a save.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string no_saving = "; progress will not be saved";
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (!std::filesystem::is_directory(dir_, ec)) {
        notice("cannot use the save folder " + dir_.string() + ": " +
               (ec ? ec.message() : std::string("something else stands in its place")) + no_saving);
        return;
    }
    std::filesystem::path lock = dir_ / lock_name;
    lock_fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lock_fd_ < 0) {
        notice("cannot write in the save folder " + dir_.string() + ": " + errno_text() + no_saving);
        return;
    }
    // LOCK_NB fails at once with EWOULDBLOCK when the lock is held elsewhere, instead of waiting
    // for it. What errno says is saved before close can overwrite it.
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        bool busy = errno == EWOULDBLOCK;
        std::string why = errno_text();
        ::close(lock_fd_);
        lock_fd_ = -1;
        locked_out_ = busy;
        notice(busy ? "another copy of the game is using the save folder " + dir_.string() + no_saving
                    : "cannot lock the save folder " + dir_.string() + ": " + why + no_saving);
        return;
    }
    usable_ = true;
    // Needs the lock: without it, a temporary that another copy is still writing could be deleted.
    remove_leftovers();
}

void Storage::remove_leftovers() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        const std::string name = entry.path().filename().string();
        // symlink_status does not follow links, so a link or a folder with such a name is left
        // alone.
        if (!is_temporary(name) ||
            entry.symlink_status(ec).type() != std::filesystem::file_type::regular)
            continue;
        if (::unlink(entry.path().c_str()) != 0 && errno != ENOENT)
            report("cannot delete " + entry.path().string() + ": " + errno_text());
    }
}

Storage::~Storage() {
    if (lock_fd_ >= 0) ::close(lock_fd_);  // closing releases the lock
}

// Prints a message the first time and drops the same text afterwards, so a failure that repeats
// does not flood the output.
void Storage::report(const std::string& what) const {
    if (reported_.insert(what).second) std::cerr << "storage: " << what << "\n";
}

void Storage::notice(const std::string& what) {
    for (const auto& n : notices_)
        if (n == what) return;
    report(what);
    notices_.push_back(what);
}

// Keeps a name to one plain entry in dir_. The test for two dots is broad, so a..b is refused as
// well as ../a. A bad name throws even when the folder is unusable, since remove, write_atomic and
// set_aside ask for the path before can_write.
std::filesystem::path Storage::path(std::string_view name) const {
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
        throw std::invalid_argument("storage: bad file name \"" + std::string(name) + "\"");
    return dir_ / std::string(name);
}

// lstat looks at the entry itself, so a link that points to nothing counts as there.
bool Storage::exists(std::string_view name) const {
    struct stat st;
    return ::lstat(path(name).c_str(), &st) == 0;
}

bool Storage::can_write(std::string_view name) const { return usable_ && !held_.contains(name); }

// From here on can_write is false for the name, so this class neither replaces, deletes nor moves
// it; reading it is still allowed.
void Storage::hold(std::string_view name, const std::string& reason) {
    held_.emplace(name);
    notice(reason);
}

bool Storage::remove(std::string_view name) {
    std::filesystem::path p = path(name);
    if (!can_write(name)) return false;
    if (::unlink(p.c_str()) == 0) return true;
    if (errno != ENOENT) report("cannot delete " + p.string() + ": " + errno_text());
    return false;
}

ReadResult Storage::read_file(std::string_view name) const {
    std::filesystem::path p = path(name);
    ReadResult r;
    // Drops the bytes read so far, so a failed result never carries part of a file.
    auto fail = [&](ReadStatus s, const std::string& why) {
        r.status = s;
        r.reason = why;
        r.bytes.clear();
        return r;
    };
    // Non-blocking, so that opening a FIFO or a device never waits for a writer.
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        return fail(ReadStatus::unreadable, errno_text());
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Asks about the opened descriptor and not the path, so the file checked is the one read, even
    // if the name is given to another in between.
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail(ReadStatus::unreadable, errno_text());
    if (!S_ISREG(st.st_mode)) return fail(ReadStatus::damaged, kind_of(st.st_mode));
    if (std::size_t(st.st_size) > max_file_size) return fail(ReadStatus::damaged, "larger than 1 MB");
    if (before_read && !before_read(name)) return fail(ReadStatus::unreadable, "Input/output error");
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(ReadStatus::unreadable, errno_text());
        if (n == 0) break;
        r.bytes.append(buf, std::size_t(n));
        // The file may grow while it is read; the cap holds all the same.
        if (r.bytes.size() > max_file_size) return fail(ReadStatus::damaged, "larger than 1 MB");
    }
    r.status = ReadStatus::ok;
    return r;
}

std::optional<std::string> Storage::read(std::string_view name) const {
    ReadResult r = read_file(name);
    if (r.ok()) return std::move(r.bytes);
    // A missing file is a normal case and gives nothing, without a message.
    if (r.status != ReadStatus::missing) report("cannot read " + path(name).string() + ": " + r.reason);
    return std::nullopt;
}

// Writes a temporary in the same folder, syncs it and renames it over the target, so a reader
// meets the old content or the new, never a mixture. A failure up to the rename leaves the target
// as it was.
bool Storage::write_atomic(std::string_view name, std::string_view bytes) {
    std::filesystem::path target = path(name);
    if (!can_write(name)) return false;  // told already, as a notice
    // mkstemp makes a name no other writer uses, in this copy or a crashed one.
    std::string temp =
        (dir_ / (std::string(name).append(temp_mark).append(temp_letters, 'X'))).string();
    auto failed = [&](const std::string& why) {
        // The first failed write, whichever file it was for, becomes a notice; later ones are just
        // reported.
        if (!write_failure_told_) {
            write_failure_told_ = true;
            notice("cannot save " + target.string() + ": " + why);
        } else {
            report("cannot write " + target.string() + ": " + why + "; the old file is kept");
        }
        return false;
    };
    // mkstemp puts the letters it chose into temp itself, so the unlink and the rename below use
    // the real name.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return failed(errno_text());
    auto fail = [&](const std::string& why) {
        ::unlink(temp.c_str());
        return failed(why);
    };
    ::fchmod(fd, 0644);
    // The sync must come before the rename: otherwise a power cut could leave the target's name on
    // data that never reached the disk.
    bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    std::string why = written ? "" : errno_text();
    // close can still report a write error. If writing had already failed, that first reason is
    // kept.
    if (::close(fd) != 0 && written) {
        written = false;
        why = errno_text();
    }
    if (!written) return fail(why);
    if (before_rename && !before_rename()) return fail("interrupted before the rename");
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno_text());
    sync_dir(dir_);
    return true;
}

// Both names must be writable, because the rename replaces a file that already stands at aside. A
// held name can be neither end of the move.
bool Storage::set_aside(std::string_view name, std::string_view aside) {
    std::filesystem::path from = path(name), to = path(aside);
    if (!can_write(name) || !can_write(aside)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        report("cannot move " + from.string() + " to " + to.string() + ": " + errno_text());
        return false;
    }
    sync_dir(dir_);
    return true;
}

MapResult Storage::load_map(std::string_view name) const {
    ReadResult read = read_file(name);
    MapResult result;
    switch (read.status) {
    case ReadStatus::missing: return result;
    case ReadStatus::unreadable:
        result.status = MapStatus::unreadable;
        result.reason = read.reason;
        break;
    case ReadStatus::damaged:
        result.status = MapStatus::damaged;
        result.reason = read.reason;
        break;
    case ReadStatus::ok: result = decode_map(read.bytes); break;
    }
    // Bytes that were read without trouble can still fail in decode_map, so its result is tested
    // here along with the read errors. A missing file has returned above without a report.
    if (!result.ok()) report(path(name).string() + " is unusable: " + result.reason);
    return result;
}

bool Storage::save_map(std::string_view name, const ValueMap& map) {
    return write_atomic(name, encode_map(map));
}

}  // namespace rt
