// The storage folder on POSIX: whole-file reads and the write-sync-rename replacement.
#include "platform/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace rt {

namespace {

void report(const std::string& what) { std::cerr << "storage: " << what << "\n"; }

std::string errno_text() { return std::strerror(errno); }

// Writes every byte, retrying short writes and interrupts.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Makes the rename itself durable; a failure here cannot undo it, so it is not an error.
void sync_dir(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

Storage::Storage(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) report("cannot create the folder " + dir_.string() + ": " + ec.message());
}

std::filesystem::path Storage::path(std::string_view name) const {
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
        throw std::invalid_argument("storage: bad file name \"" + std::string(name) + "\"");
    return dir_ / std::string(name);
}

std::string Storage::temp_name(std::string_view name) { return std::string(name) + ".tmp"; }

bool Storage::exists(std::string_view name) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path(name), ec);
}

bool Storage::remove(std::string_view name) {
    std::filesystem::path p = path(name);
    if (::unlink(p.c_str()) == 0) return true;
    if (errno != ENOENT) report("cannot delete " + p.string() + ": " + errno_text());
    return false;
}

std::optional<std::string> Storage::read(std::string_view name) const {
    std::filesystem::path p = path(name);
    int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) {
        if (errno != ENOENT) report("cannot read " + p.string() + ": " + errno_text());
        return std::nullopt;
    }
    std::string bytes;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            report("cannot read " + p.string() + ": " + errno_text());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buf, std::size_t(n));
    }
    ::close(fd);
    return bytes;
}

bool Storage::write_atomic(std::string_view name, std::string_view bytes) {
    std::filesystem::path target = path(name);
    std::filesystem::path temp = dir_ / temp_name(name);
    auto fail = [&](const std::string& why) {
        ::unlink(temp.c_str());
        report("cannot write " + target.string() + ": " + why + "; the old file is kept");
        return false;
    };

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        // The temp file was never made, so there is nothing of ours to remove.
        report("cannot write " + target.string() + ": " + errno_text() + "; the old file is kept");
        return false;
    }
    bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    std::string why = written ? "" : errno_text();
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

MapResult Storage::load_map(std::string_view name) const {
    if (!exists(name)) return {};
    std::optional<std::string> bytes = read(name);
    MapResult result;
    if (!bytes) {
        result.status = MapStatus::unreadable;
        result.reason = "the file cannot be read";
    } else {
        result = decode_map(*bytes);
    }
    if (!result.ok()) report(path(name).string() + " is unreadable: " + result.reason);
    return result;
}

bool Storage::save_map(std::string_view name, const ValueMap& map) {
    return write_atomic(name, encode_map(map));
}

}  // namespace rt
