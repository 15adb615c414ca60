/*
 * Parses a dialog template from raw little-endian bytes into a DialogTemplateInfo: first the
 * header, then the optional font block, then each item in turn. A Reader cursor walks the bytes.
 * Any read past `size` clears its ok flag and yields zero, so parsing runs on to the end and the
 * final check rejects the result. Class ordinals that fall in the predefined control range come
 * back as class names.
 */
#include "controls/template.h"

#include <cstring>

namespace platform::controls {

namespace {

struct Reader {
    const unsigned char* bytes;
    size_t size, at = 0;
    bool ok = true;
    unsigned Word() {
        // The comma expression clears `ok` and returns 0. Because `at` does not advance, every
        // later read also fails and returns 0.
        if (at + 2 > size) return ok = false, 0;
        unsigned v = bytes[at] | (bytes[at + 1] << 8);
        at += 2;
        return v;
    }
    DWORD Dword() {
        DWORD low = Word();
        return low | (static_cast<DWORD>(Word()) << 16);
    }
    short Short() { return static_cast<short>(Word()); }
    // A UTF-16 string, kept as ANSI (code points above 255 become '?').
    std::string Text() {
        std::string s;
        // Reads until a zero word. It stops early on failure, keeping whatever had been read.
        for (unsigned c = Word(); ok && c; c = Word()) s += c < 256 ? static_cast<char>(c) : '?';
        return s;
    }
    // A string or 0xFFFF and an ordinal; ordinals come back as "#n".
    std::string NameOrOrdinal() {
        unsigned first = Word();
        if (first == 0xFFFF) return "#" + std::to_string(Word());
        if (first == 0) return {};
        // Steps back so that Text rereads the first character as part of the string.
        at -= 2;
        return Text();
    }
    // Rounds `at` up to a multiple of `to`, counted from the start of the data; for example, 13
    // aligned to 4 becomes 16.
    void Align(size_t to) { at = (at + to - 1) / to * to; }
};

std::string ClassName(const std::string& name) {
    static const char* const kPredefined[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    if (name.size() > 1 && name[0] == '#') {
        unsigned ordinal = static_cast<unsigned>(std::strtoul(name.c_str() + 1, nullptr, 10));
        // Ordinals from kButtonClassAtom to kComboBoxClassAtom map, in order, onto kPredefined.
        // Every other name, including other "#n" values, is returned unchanged.
        if (ordinal >= kButtonClassAtom && ordinal <= kComboBoxClassAtom) return kPredefined[ordinal - kButtonClassAtom];
    }
    return name;
}

}  // namespace

bool ReadDialogTemplate(const void* data, size_t size, DialogTemplateInfo* out) {
    if (!data || !out) return false;
    Reader r{static_cast<const unsigned char*>(data), size};
    DialogTemplateInfo d;
    unsigned first = r.Word(), second = r.Word();
    // An extended template starts with version 1 and the signature. Otherwise these two words are
    // the low and high halves of the dialog style.
    d.extended = first == 1 && second == kExtendedDialogSignature;
    unsigned count = 0;
    if (d.extended) {
        r.Dword();  // help id
        d.exStyle = r.Dword();
        d.style = r.Dword();
    } else {
        d.style = first | (static_cast<DWORD>(second) << 16);
        d.exStyle = r.Dword();
    }
    count = r.Word();
    d.x = r.Short();
    d.y = r.Short();
    d.cx = r.Short();
    d.cy = r.Short();
    r.NameOrOrdinal();  // menu: dialogs here have none
    r.NameOrOrdinal();  // class: always the dialog class
    d.caption = r.Text();
    if (d.style & DS_SETFONT) {
        d.pointSize = static_cast<WORD>(r.Word());
        if (d.extended) {
            r.Word();  // weight
            // Skips one byte for italic and one byte for the character set.
            r.at += 2;  // italic, character set
        }
        d.typeface = r.Text();
    }
    // Stops at the first failed read; the check after the loop then rejects the template.
    for (unsigned i = 0; i < count && r.ok; ++i) {
        ItemTemplate item;
        r.Align(4);
        if (d.extended) {
            r.Dword();  // help id
            item.exStyle = r.Dword();
            item.style = r.Dword();
        } else {
            item.style = r.Dword();
            item.exStyle = r.Dword();
        }
        item.x = r.Short();
        item.y = r.Short();
        item.cx = r.Short();
        item.cy = r.Short();
        // Classic ids are a signed 16-bit word, sign-extended to int; extended ids are a full
        // 32-bit value.
        item.id = d.extended ? static_cast<int>(r.Dword()) : static_cast<short>(r.Word());
        item.className = ClassName(r.NameOrOrdinal());
        item.text = r.NameOrOrdinal();
        unsigned extra = r.Word();
        // Skips the item's creation data by its length. This can move `at` past `size` without
        // clearing `ok`, and the final `r.at > size` test catches that.
        r.at += extra;
        d.items.push_back(std::move(item));
    }
    if (!r.ok || r.at > size) return false;
    *out = std::move(d);
    return true;
}

}  // namespace platform::controls
