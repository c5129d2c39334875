// The ordered value map and its checksummed text codec (format described in value_map.h).
#include "platform/value_map.h"

#include <array>
#include <bit>
#include <charconv>
#include <stdexcept>

namespace rt {

namespace {

constexpr std::string_view k_magic = "SHMAP ";
constexpr unsigned k_version = 1;
constexpr std::string_view k_crc_tag = "CRC ";

// Entry i is what the CRC register becomes after eight shifts of byte i, low bit first, so crc32
// can take a whole byte per lookup. Being constexpr, the table is built at compile time.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto k_crc_table = make_crc_table();

const char k_hex[] = "0123456789abcdef";

// Writes the most significant digit first and pads with zeros, so 10 in two digits is "0a"; bits
// above the requested digits are dropped.
void put_hex(std::string& out, std::uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) out += k_hex[(v >> (4 * i)) & 15];
}

// Lowercase only: the encoder never writes uppercase, and a case flip must not pass.
bool parse_hex(std::string_view s, std::uint64_t& out) {
    // The length is left to the callers, which pass 2, 8 or 16 digits; past 16 the top bits would
    // be shifted out. On failure out may hold a partial number.
    out = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return false;
        out = (out << 4) | unsigned(d);
    }
    return !s.empty();
}

// Keys are escaped with escape_space set, because parse_entry ends the key at the first space.
// Escaping newlines keeps each entry on one line.
void escape(std::string& out, std::string_view s, bool escape_space) {
    // The bytes are read as unsigned so that those from 0x80 up, as in UTF-8 text, don't turn
    // negative and fall under the control-byte test.
    for (unsigned char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f || (escape_space && c == ' ')) {
                out += "\\x";
                put_hex(out, c, 2);
            } else {
                out += char(c);
            }
        }
    }
}

bool unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = s[i];
        // The encoder escapes every control byte, so a raw one here means the text was altered.
        if (c < 0x20 || c == 0x7f) return false;
        if (c != '\\') {
            out += char(c);
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            std::uint64_t v;
            // i stands on the 'x', so the digits are at i + 1 and i + 2 and both must exist: in
            // "\x0a", i is 1 and 3 is still inside the size of 4. Adding 2 then leaves i on the
            // last digit for the loop to step past.
            if (i + 2 >= s.size() || !parse_hex(s.substr(i + 1, 2), v)) return false;
            out += char(v);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Gives the shortest text that reads back as the same double, which fits easily in 64 bytes.
// to_chars writes no terminator, so r.ptr marks the end.
std::string decimal(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Starts from a fresh result, so entries already parsed before an error never reach the caller.
MapResult damaged(std::string reason) {
    MapResult r;
    r.status = MapStatus::damaged;
    r.reason = std::move(reason);
    return r;
}

// One entry line; an empty string on success, else what is wrong with it.
std::string parse_entry(std::string_view line, ValueMap& map) {
    // The tag sits at sp + 1 and its space at sp + 2. In "hp S " sp is 2 and the size 5, so the
    // check passes and the text is empty, which is valid.
    std::size_t sp = line.find(' ');
    if (sp == std::string_view::npos || sp + 3 > line.size() || line[sp + 2] != ' ')
        return "not an entry";
    std::string key;
    // An empty key has to be refused here, since map.set would throw on it rather than report
    // damage.
    if (!unescape(line.substr(0, sp), key) || key.empty()) return "bad key";
    if (map.contains(key)) return "key \"" + key + "\" twice";
    char tag = line[sp + 1];
    std::string_view rest = line.substr(sp + 3);
    if (tag == 'R') {
        std::uint64_t bits;
        // 16 digits, a space and at least one decimal character make the minimum of 18.
        if (rest.size() < 18 || rest[16] != ' ' || !parse_hex(rest.substr(0, 16), bits))
            return "bad real";
        double v = std::bit_cast<double>(bits);
        // The value comes from the bits alone; the decimal is written again and compared as text,
        // which also works for NaN, where comparing numbers would fail.
        if (rest.substr(17) != decimal(v)) return "real's bits and decimal disagree";
        map.set(key, v);
    } else if (tag == 'S') {
        std::string text;
        if (!unescape(rest, text)) return "bad text";
        map.set(key, std::move(text));
    } else {
        return "unknown type tag";
    }
    return {};
}

}  // namespace

// The pointer leads into entries_, so a later set that appends, or an erase, can leave it
// dangling.
const Value* ValueMap::find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

double ValueMap::get_real(std::string_view key, double dflt) const {
    const Value* v = find(key);
    return v && is_real(*v) ? std::get<double>(*v) : dflt;
}

void ValueMap::set(std::string_view key, Value v) {
    if (key.empty()) throw std::invalid_argument("value map: empty key");
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].second = std::move(v);
        return;
    }
    // The size before the append is the position the new entry is about to take, so the index must
    // be filled first.
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(v));
}

bool ValueMap::erase(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + std::ptrdiff_t(at));
    // Entries behind the gap moved down by one, so their positions must follow: erasing 1 from 0,
    // 1, 2 turns 2 into 1. This makes each erase linear in the size of the map.
    for (auto& [k, i] : index_)
        if (i > at) --i;
    return true;
}

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = k_crc_table[(c ^ b) & 255] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string encode_map(const ValueMap& map) {
    std::string out(k_magic);
    out += std::to_string(k_version);
    out += '\n';
    for (const auto& [key, value] : map) {
        escape(out, key, true);
        if (const double* d = std::get_if<double>(&value)) {
            out += " R ";
            put_hex(out, std::bit_cast<std::uint64_t>(*d), 16);
            out += ' ';
            out += decimal(*d);
        } else {
            out += " S ";
            escape(out, std::get<std::string>(value), false);
        }
        out += '\n';
    }
    // Taken before the tag is appended, so it covers the header and all entries, including the
    // newline before the checksum line. decode_map cuts its body at the same place.
    std::uint32_t crc = crc32(out);
    out += k_crc_tag;
    put_hex(out, crc, 8);
    out += '\n';
    return out;
}

MapResult decode_map(std::string_view bytes) {
    if (bytes.empty()) return damaged("empty file");
    std::size_t eol = bytes.find('\n');
    if (!bytes.starts_with(k_magic)) return damaged("not a value map (no SHMAP header)");
    if (eol == std::string_view::npos) return damaged("truncated header");
    std::string_view version = bytes.substr(k_magic.size(), eol - k_magic.size());
    // Only the exact text passes. "2" is reported as a newer version, while "01" parses to 1,
    // isn't above k_version and ends as a bad header.
    if (version != std::to_string(k_version)) {
        unsigned v = 0;
        auto r = std::from_chars(version.data(), version.data() + version.size(), v);
        if (r.ec == std::errc() && r.ptr == version.data() + version.size() && v > k_version)
            return damaged("format version " + std::string(version) +
                              " is newer than this build reads (" + std::to_string(k_version) +
                              ")");
        return damaged("bad header");
    }

    if (bytes.back() != '\n') return damaged("truncated or trailing data (no final newline)");
    // The search starts just before the final newline, to find the one that ends the line above
    // the checksum. With a header line alone there is none, and the map is refused.
    std::size_t last = bytes.rfind('\n', bytes.size() - 2);
    if (last == std::string_view::npos || last < eol) return damaged("no checksum line");
    std::string_view crc_line = bytes.substr(last + 1, bytes.size() - last - 2);
    std::uint64_t stored;
    if (crc_line.size() != k_crc_tag.size() + 8 || !crc_line.starts_with(k_crc_tag) ||
        !parse_hex(crc_line.substr(k_crc_tag.size()), stored))
        return damaged("no checksum line at the end (truncated or trailing data)");
    std::string_view body = bytes.substr(0, last + 1);
    if (crc32(body) != stored) return damaged("checksum mismatch");

    MapResult result;
    std::size_t pos = eol + 1;
    int line_no = 2;
    while (pos < body.size()) {
        std::size_t end = body.find('\n', pos);
        std::string error = parse_entry(body.substr(pos, end - pos), result.map);
        if (!error.empty()) return damaged("line " + std::to_string(line_no) + ": " + error);
        pos = end + 1;
        ++line_no;
    }
    // The status starts as missing and becomes ok only once every entry has parsed.
    result.status = MapStatus::ok;
    return result;
}

}  // namespace rt
