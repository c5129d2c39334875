// Shared helpers of the asset bakers (see bake.h).
#include "bake.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace bake {

namespace {
// Stands in until set_tool_name runs; run and run_capture also print it from the forked child.
std::string tool_name = "bake";
}

void set_tool_name(const std::string& name) { tool_name = name; }

void fail(const std::string& message) {
    std::cerr << tool_name << ": " << message << "\n";
    std::exit(1);
}

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::vector<std::string> lines;
    std::string line;
    // Blank lines are kept, so index i is line i + 1 of the file, which callers rely on in their
    // messages.
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // in_word is tracked apart from word's length so that "" still yields an empty word.
    bool in_word = false, quoted = false;
    for (char c : line) {
        // The quote itself is dropped and may open mid-word: a"b c"d becomes the single word ab
        // cd.
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quoted) fail("unclosed quote in: " + line);
    if (in_word) words.push_back(word);
    return words;
}

// For messages only: a word with a space is shown in quotes, but quotes inside a word are not
// escaped.
static std::string joined(const std::vector<std::string>& argv) {
    std::string s;
    for (const auto& a : argv) {
        if (!s.empty()) s += ' ';
        s += a.find(' ') == std::string::npos ? a : "\"" + a + "\"";
    }
    return s;
}

int run(const std::vector<std::string>& argv, const std::string& cwd) {
    if (argv.empty()) fail("empty command");
    std::vector<char*> args;
    // The pointers borrow argv's strings, which outlive the call; execvp wants them non-const and
    // ended by a null.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Flushed first so that our earlier output appears ahead of the program's.
    std::cout.flush();
    std::cerr.flush();
    pid_t pid = fork();
    if (pid < 0) fail(std::string("fork failed: ") + std::strerror(errno));
    if (pid == 0) {
        // Changing directory in the child leaves the baker's own directory alone. A relative
        // argv[0] containing a slash is therefore looked up from cwd.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
            std::fprintf(stderr, "%s: cannot enter %s\n", tool_name.c_str(), cwd.c_str());
            _exit(127);
        }
        execvp(args[0], args.data());
        // Reached only when execvp fails, since on success it does not return.
        std::fprintf(stderr, "%s: cannot run %s: %s\n", tool_name.c_str(), args[0],
                     std::strerror(errno));
        // _exit skips the exit handlers and stream buffers copied from the parent; 127 is the
        // shell's status for a command it cannot find.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) fail(std::string("waitpid failed: ") + std::strerror(errno));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Death by a signal maps to 128 plus its number, as in shells: signal 9 gives 137, so
    // run_or_fail still sees a failure.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

int run_capture(const std::vector<std::string>& argv, std::string* output, const std::string& cwd) {
    if (argv.empty()) fail("empty command");
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) fail(std::string("pipe failed: ") + std::strerror(errno));
    std::cout.flush();
    std::cerr.flush();
    pid_t pid = fork();
    if (pid < 0) fail(std::string("fork failed: ") + std::strerror(errno));
    if (pid == 0) {
        close(fds[0]);
        // Both streams share one pipe, so their text arrives in the order written, and the child's
        // own error messages below land in *output too.
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[1]);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
            std::fprintf(stderr, "%s: cannot enter %s\n", tool_name.c_str(), cwd.c_str());
            _exit(127);
        }
        execvp(args[0], args.data());
        std::fprintf(stderr, "%s: cannot run %s: %s\n", tool_name.c_str(), args[0],
                     std::strerror(errno));
        _exit(127);
    }
    // The parent must drop its write end, or read would never report end of file and the loop
    // would hang.
    close(fds[1]);
    char buf[4096];
    // Drained before waitpid, because a program that fills the pipe would block while we waited
    // for it to exit.
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Appends, so whatever the caller already had in *output stays.
        output->append(buf, size_t(n));
        std::cout.write(buf, n);
    }
    close(fds[0]);
    std::cout.flush();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) fail(std::string("waitpid failed: ") + std::strerror(errno));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void run_or_fail(const std::vector<std::string>& argv, const std::string& cwd) {
    int status = run(argv, cwd);
    if (status != 0) fail("command failed (status " + std::to_string(status) + "): " + joined(argv));
}

void make_dirs(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) fail("cannot create directory " + path + ": " + ec.message());
}

void write_file_atomic(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) fail("cannot write " + tmp);
        out << text;
        out.flush();
        // The flush brings a failed write to light here, before the rename, so the previous file
        // at path survives.
        if (!out) fail("cannot write " + tmp);
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) fail("cannot rename " + tmp + " to " + path + ": " + ec.message());
}

}  // namespace bake
