// Helpers shared by the asset bakers: error reporting, word splitting and running a
// program without a shell. The bakers run at build time only; none of this reaches the game.
#pragma once

#include <string>
#include <vector>

namespace bake {

// Prints "TOOL: message" to stderr and exits with status 1; bakers stop at the first fault.
[[noreturn]] void fail(const std::string& message);

// Names the tool in fail() messages; call once at the top of main.
void set_tool_name(const std::string& name);

// The lines of a text file, trailing CR/LF removed; fails naming the file if it can't be read.
std::vector<std::string> read_lines(const std::string& path);

// Splits a line into words at blanks; "double quotes" keep blanks inside one word.
std::vector<std::string> split_words(const std::string& line);

// Runs argv[0] (a path or a name looked up in PATH) with argv, in directory cwd when given,
// and waits. No shell is involved, so words are never re-interpreted. Returns the exit status.
int run(const std::vector<std::string>& argv, const std::string& cwd = "");

// run(), with the program's standard output and error gathered into *output as well as
// passed on to ours, for tools that report faults only in their messages.
int run_capture(const std::vector<std::string>& argv, std::string* output, const std::string& cwd = "");

// run(), failing with the whole command line when the program does not exit with 0.
void run_or_fail(const std::vector<std::string>& argv, const std::string& cwd = "");

// Creates a directory and its parents; fails with a message when it can't.
void make_dirs(const std::string& path);

// Writes text to path through a temporary file renamed over it, so a reader never sees half.
void write_file_atomic(const std::string& path, const std::string& text);

}  // namespace bake
