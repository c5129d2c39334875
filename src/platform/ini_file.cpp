// INI parsing into a line list that remembers every original line, so a rewrite changes only
// the lines of the key or section being changed.
#include "platform/ini_file.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/storage.h"

namespace rt {

namespace {

// parse strips these bytes before it classifies the first line; left in place they would stand
// before the '[' of a first header and hide it.
constexpr std::string_view k_bom = "\xEF\xBB\xBF";

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Accepts a value only when the whole text is one finite number: "+1.5" in quotes loses them, then
// the plus, and gives 1.5, while 1.5x stops the conversion at the x and gives nothing.
std::optional<double> parse_real(std::string_view s) {
    s = trim(s);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = trim(s.substr(1, s.size() - 2));
    // std::from_chars takes no leading plus, so one is dropped here; +-1 keeps its plus and fails
    // instead of reading as -1.
    if (s.size() >= 2 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
    double v;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The tests run in this order because v is set only when the conversion succeeds. isfinite is
    // still needed, as from_chars accepts inf and nan; 1e999 is already out with a range error.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

enum class Kind { other, header, key };

struct Line {
    std::string raw;
    std::string eol;   // the line's own end as it was read: "\n", "\r\n", "\r" or none
    Kind kind = Kind::other;
    std::string name;  // the section of a header, the key of a key line
    int owner = -1;    // index of the header a key line sits under; -1 before any header
};

// After relink the owner of every non-header line is a header's index or -1. Each byte of the text
// is kept in the mark, a raw or an eol, so parse followed by render gives back the same bytes.
struct Doc {
    bool bom = false;
    std::string eol = "\n";  // for new lines: the end of the file's first line
    std::vector<Line> lines;

    // Matches on the owner's name, not its index, so two [a] headers act as one section and the
    // first matching line in the file wins. Relies on owners being current.
    int find_key(std::string_view section, std::string_view key) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.kind == Kind::key && l.owner >= 0 && l.name == key &&
                lines[l.owner].name == section)
                return int(i);
        }
        return -1;
    }

    int find_header(std::string_view section) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Kind::header && lines[i].name == section) return int(i);
        return -1;
    }

    // Owners are header indices, so they go stale once lines move.
    void relink() {
        int owner = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == Kind::header) owner = int(i);
            else lines[i].owner = owner;
        }
    }

    std::string render() const {
        std::string out(bom ? k_bom : "");
        for (const Line& l : lines) {
            out += l.raw;
            out += l.eol;
        }
        return out;
    }

    // Inserts a new line at `at`; a last line without an end gets one first.
    void insert(std::size_t at, Line line) {
        line.eol = eol;
        if (at > 0 && lines[at - 1].eol.empty()) lines[at - 1].eol = eol;
        lines.insert(lines.begin() + std::ptrdiff_t(at), std::move(line));
    }
};

Line classify(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    // Views line.raw rather than the parameter, whose text has just been moved away.
    std::string_view t = trim(line.raw);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
        line.kind = Kind::header;
        line.name = trim(t.substr(1, t.size() - 2));
    } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
        std::size_t eq = t.find('=');
        if (eq != std::string_view::npos && !trim(t.substr(0, eq)).empty()) {
            line.kind = Kind::key;
            line.name = trim(t.substr(0, eq));
        }
    }
    return line;
}

Doc parse(std::string_view text) {
    Doc doc;
    if (text.starts_with(k_bom)) {
        doc.bom = true;
        text.remove_prefix(k_bom.size());
    }
    // A line ends at LF, CR LF or a CR of its own; each keeps its end for the rewrite.
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        // Length to consume, line end included: for a=1 CR LF, end is 3 and len 5; with a lone CR
        // or LF len is 4; text without an end is taken whole.
        std::size_t len = end == std::string_view::npos ? text.size()
                          : text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n'
                              ? end + 2
                              : end + 1;
        Line line = classify(std::string(text.substr(0, std::min(end, text.size()))));
        if (end != std::string_view::npos) line.eol = std::string(text.substr(end, len - end));
        if (doc.lines.empty() && !line.eol.empty()) doc.eol = line.eol;
        doc.lines.push_back(std::move(line));
        text.remove_prefix(len);
    }
    doc.relink();
    return doc;
}

// Only for a line of Kind::key, which is sure to hold an '='. The view points into key_line, so
// the Doc must outlive it.
std::string_view value_of(const Line& key_line) {
    std::string_view raw = key_line.raw;
    return raw.substr(raw.find('=') + 1);
}

// Refuses names that would come back as something else: key a=b would be read as key a, and ;x as
// a comment.
void check_name(std::string_view name, const char* what) {
    bool bad = name.empty() || name != trim(name) || name.front() == ';' || name.front() == '#' ||
               name.find_first_of("=[]\r\n") != std::string_view::npos;
    if (bad)
        throw std::invalid_argument(std::string("ini: bad ") + what + " name \"" +
                                    std::string(name) + "\"");
}

}  // namespace

IniFile::IniFile(Storage& storage, std::string name) : storage_(storage), name_(std::move(name)) {}

double IniFile::read_real(std::string_view section, std::string_view key, double dflt) const {
    std::optional<std::string> text = storage_.read(name_);
    if (!text) return dflt;
    Doc doc = parse(*text);
    int i = doc.find_key(section, key);
    if (i < 0) return dflt;
    // The first matching line decides even when its value is unreadable: with x=abc followed by
    // x=2, the result is dflt.
    return parse_real(value_of(doc.lines[i])).value_or(dflt);
}

bool IniFile::key_exists(std::string_view section, std::string_view key) const {
    std::optional<std::string> text = storage_.read(name_);
    if (!text) return false;
    Doc doc = parse(*text);
    int i = doc.find_key(section, key);
    // Tests whether a number was parsed, not its value, so a stored 0 counts as existing.
    return i >= 0 && parse_real(value_of(doc.lines[i]));
}

bool IniFile::section_exists(std::string_view section) const {
    std::optional<std::string> text = storage_.read(name_);
    return text && parse(*text).find_header(section) >= 0;
}

bool IniFile::write_real(std::string_view section, std::string_view key, double v) {
    check_name(section, "section");
    check_name(key, "key");
    if (!std::isfinite(v)) {
        std::cerr << "ini: not storing " << section << "/" << key << " in " << name_
                  << ": the value is not a finite number\n";
        return false;
    }
    // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of
    // room and r.ec goes unchecked.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    Line line = classify(std::string(key) + "=" + std::string(buf, r.ptr));

    // A file that is there but cannot be read, or is damaged, is never replaced by one
    // holding only this key.
    ReadResult old = storage_.read_file(name_);
    if (old.status == ReadStatus::unreadable || old.status == ReadStatus::damaged) {
        std::cerr << "ini: not storing " << section << "/" << key << " in " << name_
                  << ": the file "
                  << (old.status == ReadStatus::damaged ? "is damaged" : "cannot be read") << " ("
                  << old.reason << ")\n";
        return false;
    }
    Doc doc = parse(old.ok() ? old.bytes : "");
    if (int i = doc.find_key(section, key); i >= 0) {
        doc.lines[i].raw = line.raw;
    } else if (int h = doc.find_header(section); h >= 0) {
        // After the section's last key, so trailing blanks and comments stay before the next
        // header.
        std::size_t at = h + 1;
        // With the header at 0, keys at 1 and 2, a blank at 3 and the next header at 4, at becomes
        // 3; without keys it stays just below the header.
        for (std::size_t j = at; j < doc.lines.size() && doc.lines[j].kind != Kind::header; ++j)
            if (doc.lines[j].kind == Kind::key) at = j + 1;
        doc.insert(at, std::move(line));
    } else {
        if (!doc.lines.empty() && !trim(doc.lines.back().raw).empty()) doc.insert(doc.lines.size(), {});
        doc.insert(doc.lines.size(), classify("[" + std::string(section) + "]"));
        doc.insert(doc.lines.size(), std::move(line));
    }
    doc.relink();
    return storage_.write_atomic(name_, doc.render());
}

bool IniFile::delete_key(std::string_view section, std::string_view key) {
    std::optional<std::string> text = storage_.read(name_);
    if (!text) return false;
    Doc doc = parse(*text);
    bool found = false;
    // find_key searches from the top each time, so duplicates go too. relink must run after each
    // erase: find_key looks up lines[owner], and a stale index could name the wrong line or lie
    // past the end.
    for (int i; (i = doc.find_key(section, key)) >= 0; found = true) {
        doc.lines.erase(doc.lines.begin() + i);
        doc.relink();
    }
    return found && storage_.write_atomic(name_, doc.render());
}

bool IniFile::delete_section(std::string_view section) {
    std::optional<std::string> text = storage_.read(name_);
    if (!text) return false;
    Doc doc = parse(*text);
    bool found = false;
    for (int h; (h = doc.find_header(section)) >= 0; found = true) {
        std::size_t end = h + 1;
        while (end < doc.lines.size() && doc.lines[end].kind != Kind::header) ++end;
        // Owners may stay stale inside this loop, since find_header compares only kind and name.
        doc.lines.erase(doc.lines.begin() + h, doc.lines.begin() + end);
    }
    doc.relink();
    return found && storage_.write_atomic(name_, doc.render());
}

}  // namespace rt
