// INI files of sections and keys holding reals, read and written through Storage.
//
// An IniFile is only a handle (storage and file name): every call reads the file afresh,
// and every change rewrites it whole through Storage::write_atomic, so two handles on one
// file never overwrite each other's keys with a stale copy.
//
// Syntax: "[section]" headers, "key=value" lines (blanks around names and values ignored,
// a value may be in double quotes), ';' or '#' comment lines, blank lines. Lines end at LF,
// CR LF or a lone CR, each line keeping its own end on rewrite (new lines take the first
// line's); a UTF-8 byte order mark is kept too. A file that exists but cannot be read, or is
// damaged (too large, not a regular file), is never rewritten. Names are case-sensitive.
// A line that is none of these, and a key before the first header, is skipped on reading
// and kept verbatim on rewrite. A value that is not a finite decimal number ("abc", "",
// "nan", "inf", "1.5x") reads as missing, never as 0. When a key appears twice in a
// section, its first line counts.
#pragma once
#include <string>
#include <string_view>

namespace rt {

class Storage;

/// One INI file in a storage folder.
class IniFile {
public:
    /// A handle on the file name in storage; the file need not exist.
    IniFile(Storage& storage, std::string name);

    /// The real under section/key; dflt when the file, section or key is missing or the
    /// value is not a finite number.
    double read_real(std::string_view section, std::string_view key, double dflt) const;

    /// Stores v as its shortest exact decimal, creating the file, section or key as needed
    /// and keeping every other line as it was; false (reported) when v is not finite or the
    /// write fails. Throws std::invalid_argument for a section or key name that could not
    /// be read back (empty, with '=', '[', ']', line breaks, or blanks at an end).
    bool write_real(std::string_view section, std::string_view key, double v);

    /// True when the file has a header for section.
    bool section_exists(std::string_view section) const;

    /// True when read_real would return the stored value rather than the default.
    bool key_exists(std::string_view section, std::string_view key) const;

    /// Removes every line of key in section; false when there was none or the write failed.
    bool delete_key(std::string_view section, std::string_view key);

    /// Removes section's header and everything up to the next header; false when there was
    /// no such section or the write failed.
    bool delete_section(std::string_view section);

private:
    Storage& storage_;
    std::string name_;
};

}  // namespace rt
