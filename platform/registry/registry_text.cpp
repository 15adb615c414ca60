/*
 * Parses and writes the hand-editable registry text form and keeps its keys and values with
 * case-blind indexes. ParseRegistryText walks the text line by line: a [key] line passes through
 * NormaliseKeyPath and AddKey, and a value line is split by ParseQuoted and ParseData and stored
 * with SetValue. AddKey keeps keyIndex holding every key path and each path above one, while
 * SetValue builds a value index once a key has many values. FormatRegistryText writes keys and
 * values in stored order, with FormatData choosing the most readable form ParseData reads back.
 */
#include "registry/registry_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace platform::registry {

namespace {

// ASCII only and independent of locale, so FoldedHash and FoldedEqual always agree.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// From this many values on, a key's values are indexed.
constexpr size_t kIndexedValues = 16;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// '\r' is stripped only at the end, which removes the CR of CRLF lines.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// substr clamps, so a text shorter than the prefix compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A type word, in any case.
bool StartsWithWord(std::string_view text, std::string_view word) {
    // "DWORD:" matches "dword:"; the quote in "expand:\"" is unchanged by folding.
    return text.size() >= word.size() && FoldedEqual()(text.substr(0, word.size()), word);
}

// What follows a value: nothing, or a comment.
bool OnlyComment(std::string_view rest) {
    rest = Trim(rest);
    // `"a" ; note` passes, `"a" x` fails.
    return rest.empty() || rest.front() == ';';
}

// Unquoted data ends at a comment.
std::string_view UpToComment(std::string_view text) { return Trim(text.substr(0, text.find(';'))); }

// A quoted text at the start of `text`; `text` moves past it.
bool ParseQuoted(std::string_view& text, std::string* out) {
    if (text.empty() || text.front() != '"') return false;
    out->clear();
    size_t i = 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
        char c = text[i];
        if (c != '\\') {
            *out += c;
            continue;
        }
        // A backslash right before the end of the text fails.
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\': *out += '\\'; break;
            case '"': *out += '"'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'x': {
                // Needs two hex digits: "\x41" gives 4*16+1 = 65, while "\x4" followed by a quote
                // fails.
                int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
                int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
                if (high < 0 || low < 0) return false;
                *out += static_cast<char>(high * 16 + low);
                // Skips both digits; the loop's ++i then moves past the second.
                i += 2;
                break;
            }
            default: return false;
        }
    }
    // No closing quote fails; `text` is moved only on success.
    if (i >= text.size()) return false;
    text.remove_prefix(i + 1);
    return true;
}

void AppendQuoted(std::string& line, std::string_view text) {
    line += '"';
    for (char c : text) {
        // Cast because char may be signed; bytes from 0x80 up are written as they are.
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': line += "\\\\"; break;
            case '"': line += "\\\""; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            case '\t': line += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    char escape[5];
                    // Five bytes: backslash, x, two digits and the terminator.
                    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
                    line += escape;
                } else {
                    line += c;
                }
        }
    }
    line += '"';
}

bool ParseHexBytes(std::string_view text, std::vector<BYTE>* out) {
    out->clear();
    text = Trim(text);
    // No bytes at all is valid, as in "hex:".
    if (text.empty()) return true;
    while (true) {
        text = Trim(text);
        // Each byte takes exactly two digits: "01, 02" parses, "1,2" and a trailing "01," fail.
        if (text.size() < 2) return false;
        int high = HexDigit(text[0]), low = HexDigit(text[1]);
        if (high < 0 || low < 0) return false;
        out->push_back(static_cast<BYTE>(high * 16 + low));
        text = Trim(text.substr(2));
        if (text.empty()) return true;
        if (text.front() != ',') return false;
        text.remove_prefix(1);
    }
}

bool ParseHexNumber(std::string_view text, size_t maxDigits, DWORD* out) {
    // Eight digits fill 32 bits, so the value cannot overflow a DWORD; an empty text fails, so
    // "dword:" alone is refused.
    if (text.empty() || text.size() > maxDigits) return false;
    DWORD value = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0) return false;
        value = value * 16 + static_cast<DWORD>(digit);
    }
    *out = value;
    return true;
}

// A string value's data: its text and one terminator, nothing after it.
std::vector<BYTE> StringData(const std::string& text) {
    std::vector<BYTE> data(text.begin(), text.end());
    data.push_back(0);
    return data;
}

bool ShowsAsString(const Value& value) {
    // Only data with one terminating zero and none inside shows as text; "ab" with two zeros is
    // written hex(1):61,62,00,00.
    if (value.type != 1 && value.type != 2) return false;  // REG_SZ, REG_EXPAND_SZ
    if (value.data.empty() || value.data.back() != 0) return false;
    for (size_t i = 0; i + 1 < value.data.size(); ++i)
        if (value.data[i] == 0) return false;
    return true;
}

// The data part of a value line.
bool ParseData(std::string_view text, Value* value) {
    std::string quoted;
    // The quote is part of the match, so "expand:" followed by anything else fails below.
    bool expand = StartsWithWord(text, "expand:\"");
    if (expand || StartsWith(text, "\"")) {
        value->type = expand ? 2 : 1;
        // Drops "expand:" and keeps the opening quote for ParseQuoted.
        if (expand) text.remove_prefix(7);
        if (!ParseQuoted(text, &quoted) || !OnlyComment(text)) return false;
        value->data = StringData(quoted);
        return true;
    }
    if (StartsWithWord(text, "dword:")) {
        DWORD number = 0;
        if (!ParseHexNumber(UpToComment(text.substr(6)), 8, &number)) return false;
        value->type = 4;
        // Little-endian: dword:0000000a gives 0a,00,00,00.
        value->data = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
                       static_cast<BYTE>(number >> 24)};
        return true;
    }
    if (StartsWithWord(text, "hex:")) {
        value->type = 3;
        return ParseHexBytes(UpToComment(text.substr(4)), &value->data);
    }
    if (StartsWithWord(text, "hex(")) {
        text = UpToComment(text);
        size_t close = text.find("):");
        // The type sits between "hex(" and "):": "hex(7):61,00" gives type 7; "hex():" has no
        // digits and fails.
        if (close == std::string_view::npos || !ParseHexNumber(text.substr(4, close - 4), 8, &value->type)) return false;
        return ParseHexBytes(text.substr(close + 2), &value->data);
    }
    return false;
}

std::string FormatData(const Value& value) {
    std::string text;
    if (ShowsAsString(value)) {
        if (value.type == 2) text += "expand:";
        // The terminator is left out of the shown text.
        AppendQuoted(text, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
        return text;
    }
    char number[24];
    // Type 4 with any length other than four bytes is written as hex(4):.
    if (value.type == 4 && value.data.size() == 4) {
        // The top byte is widened first, since a byte from 0x80 up shifted left by 24 does not fit
        // an int.
        DWORD dword = value.data[0] | value.data[1] << 8 | value.data[2] << 16 | static_cast<DWORD>(value.data[3]) << 24;
        std::snprintf(number, sizeof number, "dword:%08x", dword);
        return number;
    }
    if (value.type == 3) {
        text = "hex:";
    } else {
        std::snprintf(number, sizeof number, "hex(%x):", value.type);
        text = number;
    }
    for (size_t i = 0; i < value.data.size(); ++i) {
        // The first byte has no comma before it.
        std::snprintf(number, sizeof number, i ? ",%02x" : "%02x", value.data[i]);
        text += number;
    }
    return text;
}

// Always false, so callers return Fail(...) directly; `error` may be null.
bool Fail(std::string* error, int line, const char* reason) {
    if (error) *error = std::string("line ").append(std::to_string(line)).append(": ").append(reason);
    return false;
}

}  // namespace

// Empty components are dropped: "\a\\b\" becomes "a\b".
bool NormaliseKeyPath(std::string_view path, std::string* out) {
    out->clear();
    out->reserve(path.size());
    size_t start = 0;
    // Runs while start <= size so the part after the last backslash is taken too; start then
    // passes the size.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        for (char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
        if (!part.empty()) {
            if (!out->empty()) *out += '\\';
            *out += part;
        }
        start = end + 1;
    }
    return true;
}

size_t FoldedHash::operator()(std::string_view name) const {
    uint64_t hash = 14695981039346656037u;  // FNV-1a
    // Hashes folded characters so that names equal to FoldedEqual hash alike.
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(Folded(c))) * 1099511628211u;
    return static_cast<size_t>(hash);
}

bool FoldedEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}

Key* RegistryText::FindKey(std::string_view path) {
    auto found = keyIndex.find(path);
    // A kNoKey entry is only above other keys, so it is not found as a key.
    return found == keyIndex.end() || found->second == kNoKey ? nullptr : &keys[found->second];
}

const Key* RegistryText::FindKey(std::string_view path) const { return const_cast<RegistryText*>(this)->FindKey(path); }

// The root "" always exists; so does any indexed path, including a kNoKey one.
bool RegistryText::KeyExists(std::string_view path) const { return path.empty() || keyIndex.count(path); }

Key& RegistryText::AddKey(std::string path) {
    // Made first so that the index can point at its path; dropped again when it was there.
    Key& key = keys.emplace_back();
    key.path = std::move(path);
    // keys is a deque, so emplace_back leaves earlier keys where they are and the index's views
    // into their paths stay valid.
    std::string_view stored = key.path;
    auto [entry, added] = keyIndex.try_emplace(stored, keys.size() - 1);
    if (!added) {
        if (entry->second != kNoKey) {
            // A repeated [key], in any case, is merged into the first and keeps the first
            // spelling.
            keys.pop_back();
            return keys[entry->second];
        }
        entry->second = keys.size() - 1;  // it was only above others, whose paths above are there
        return key;
    }
    // The paths above it; one already there has its own above it there too.
    size_t slash = stored.size();
    // Walks the backslashes from the right: "a\b\c" adds "a\b", then "a", and stops at the first
    // path already there.
    while ((slash = stored.rfind('\\', slash - 1)) != std::string_view::npos && slash > 0)
        if (!keyIndex.try_emplace(stored.substr(0, slash), kNoKey).second) break;
    return key;
}

const Value* FindValue(const Key& key, std::string_view name) {
    if (key.valueIndex) {
        auto found = key.valueIndex->find(name);
        return found == key.valueIndex->end() ? nullptr : &key.values[found->second];
    }
    for (const Value& value : key.values)
        if (FoldedEqual()(value.name, name)) return &value;
    return nullptr;
}

void SetValue(Key& key, Value value) {
    // A repeated name replaces type and data but keeps the first spelling and position.
    if (auto* existing = const_cast<Value*>(FindValue(key, value.name))) {
        existing->type = value.type;
        existing->data = std::move(value.data);
        return;
    }
    key.values.push_back(std::move(value));
    if (key.valueIndex) {
        key.valueIndex->emplace(key.values.back().name, key.values.size() - 1);
    } else if (key.values.size() >= kIndexedValues) {
        key.valueIndex = std::make_unique<std::unordered_map<std::string, size_t, FoldedHash, FoldedEqual>>();
        for (size_t i = 0; i < key.values.size(); ++i) key.valueIndex->emplace(key.values[i].name, i);
    }
}

bool ParseRegistryText(std::string_view text, RegistryText* out, std::string* error) {
    // Built locally and moved into `out` only at the end, so a failure leaves `out` as it was.
    RegistryText registry;
    Key* current = nullptr;
    int lineNumber = 0;
    if (StartsWith(text, "\xef\xbb\xbf")) text.remove_prefix(3);  // a byte-order mark an editor added
    // Only a size hint; a '[' inside value text is counted too.
    registry.keyIndex.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '[')));  // about one a key
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a newline.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // Trailing blanks after ']' were already trimmed away.
            if (line.back() != ']') return Fail(error, lineNumber, "a key line ends with ']'");
            std::string path;
            if (!NormaliseKeyPath(line.substr(1, line.size() - 2), &path))
                return Fail(error, lineNumber, "control character in a key name");
            current = &registry.AddKey(std::move(path));
            continue;
        }
        if (!current) return Fail(error, lineNumber, "a value before the first [key]");
        Value value;
        // The default value keeps the empty name.
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else if (!ParseQuoted(line, &value.name)) {
            return Fail(error, lineNumber, "a value name is @ or a quoted text");
        }
        line = Trim(line);
        if (line.empty() || line.front() != '=') return Fail(error, lineNumber, "'=' expected after the value name");
        if (!ParseData(Trim(line.substr(1)), &value))
            return Fail(error, lineNumber, "a value is \"text\", expand:\"text\", dword:, hex: or hex(type):");
        SetValue(*current, std::move(value));
    }
    *out = std::move(registry);
    return true;
}

std::string FormatRegistryText(const RegistryText& registry) {
    // Starts with ';', so the parser skips it.
    std::string text = "; Registry: one [key] per section; values \"name\"=dword:, hex: or \"text\".\n";
    for (const Key& key : registry.keys) {
        text.append("\n[").append(key.path).append("]\n");
        for (const Value& value : key.values) {
            // An empty name is written as @ so it parses back as the default value.
            if (value.name.empty()) {
                text += "@";
            } else {
                AppendQuoted(text, value.name);
            }
            text.append("=").append(FormatData(value)).append("\n");
        }
    }
    return text;
}

}  // namespace platform::registry
