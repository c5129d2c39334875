// Bakes one effect sound: runs the steps of a recipe (assets/sounds/NAME.sox) through sox and
// leaves a 16-bit, 44.1 kHz mono WAV.
//
// A recipe line holds the arguments of one sox run, as typed after "sox". Words starting with
// '@' name scratch files private to the sound (@noise, @body); @out is the baked WAV and must
// be written by the last step. A line ending in '\' continues on the next; '#' starts a comment
// line. sox is started directly (no shell), and words that would make sox run a program ("|cmd")
// or touch files outside the scratch folder (anything with '/') are refused, so a recipe can only
// make sound. A step whose samples clip fails the bake.
//
// usage: shambler-soundbake SOX RECIPE OUT.wav WORKDIR
#include "bake.h"

#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>

namespace fs = std::filesystem;

namespace {

struct Step {
    int line;
    std::vector<std::string> words;
};

std::vector<Step> parse_recipe(const std::string& path) {
    std::vector<Step> steps;
    std::string pending;
    int pending_line = 0;
    auto lines = bake::read_lines(path);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        size_t start = line.find_first_not_of(" \t");
        if (pending.empty() && (start == std::string::npos || line[start] == '#')) continue;
        if (pending.empty()) pending_line = int(i) + 1;
        bool continues = !line.empty() && line.back() == '\\';
        if (continues) line.pop_back();
        pending += ' ' + line;
        if (continues) continue;
        steps.push_back({pending_line, bake::split_words(pending)});
        pending.clear();
    }
    if (!pending.empty()) steps.push_back({pending_line, bake::split_words(pending)});
    return steps;
}

bool valid_scratch_name(const std::string& word) {
    if (word.size() < 2) return false;
    for (size_t i = 1; i < word.size(); ++i) {
        unsigned char c = word[i];
        if (!std::isalnum(c) && c != '_') return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bake::set_tool_name("shambler-soundbake");
    if (argc != 5) bake::fail("usage: shambler-soundbake SOX RECIPE OUT.wav WORKDIR");
    const std::string sox = argv[1], recipe = argv[2], out = fs::absolute(argv[3]).string();
    const std::string work = fs::absolute(argv[4]).string();
    const std::string sound = fs::path(out).stem().string();
    bake::make_dirs(work);
    bake::make_dirs(fs::path(out).parent_path().string());

    auto steps = parse_recipe(recipe);
    if (steps.empty()) bake::fail(recipe + ": no steps");

    std::map<std::string, std::string> scratch;
    bool wrote_out = false;
    for (size_t s = 0; s < steps.size(); ++s) {
        const Step& step = steps[s];
        auto where = recipe + ":" + std::to_string(step.line) + ": ";
        // Repeatable runs make noise sources give the same samples every bake.
        std::vector<std::string> cmd = {sox, "-q", "-R"};
        bool step_writes_out = false;
        for (const auto& w : step.words) {
            if (w.empty()) continue;
            if (w[0] == '|' || w.find('/') != std::string::npos || w == "-")
                bake::fail(where + "'" + w + "' is not allowed: recipes name no files or programs");
            if (w == "@out") {
                // The baked format is fixed here, so a recipe can't get it wrong.
                cmd.insert(cmd.end(), {"-b", "16", "-e", "signed-integer", "-r", "44100", "-c", "1", out});
                step_writes_out = true;
            } else if (w[0] == '@') {
                if (!valid_scratch_name(w)) bake::fail(where + "bad scratch name '" + w + "'");
                auto& file = scratch[w];
                if (file.empty()) file = (fs::path(work) / (sound + "-" + w.substr(1) + ".wav")).string();
                cmd.push_back(file);
            } else {
                cmd.push_back(w);
            }
        }
        if (step_writes_out && s + 1 != steps.size())
            bake::fail(where + "@out must be written by the last step only");
        wrote_out = step_writes_out;
        // sox only warns when samples clip; a clipped sound is a fault of the recipe.
        std::string messages;
        if (bake::run_capture(cmd, &messages, work) != 0) bake::fail(where + "sox failed on this step");
        if (messages.find("clipped") != std::string::npos)
            bake::fail(where + "this step clips: lower a volume (-v, gain) before the point where it clips");
    }
    if (!wrote_out) bake::fail(recipe + ": the last step must write @out");
    std::error_code ec;
    if (fs::file_size(out, ec) < 44 || ec) bake::fail(recipe + ": sox wrote no sound to " + out);
    for (const auto& [name, file] : scratch) fs::remove(file, ec);
    return 0;
}
