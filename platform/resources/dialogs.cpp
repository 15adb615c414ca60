// Dialog templates: compiled into the layout the dialog manager reads and stored under RT_DIALOG.
#include <cctype>
#include <map>
#include <string>

#include "resources/table.h"

namespace {

// The only style bit this code reads; it decides whether a font block follows the caption.
constexpr DWORD kSetFont = 0x0040;  // DS_SETFONT

// Appends fields little-endian whatever the host order: Word(0x1234) pushes 0x34 and then 0x12.
struct Writer {
    std::vector<unsigned char> bytes;
    void Word(unsigned v) {
        bytes.push_back(static_cast<unsigned char>(v & 0xFF));
        bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    }
    void Dword(DWORD v) {
        Word(v & 0xFFFF);
        Word(v >> 16);
    }
    // A negative coordinate keeps its two's-complement bits: -1 is written as 0xFFFF.
    void Short(short v) { Word(static_cast<unsigned short>(v)); }
    // ANSI text as UTF-16: the bytes are Latin-1 code points.
    void Text(const char* text) {
        // A null text is written as an empty string, which is just the zero terminator word.
        for (const char* c = text ? text : ""; *c; ++c) Word(static_cast<unsigned char>(*c));
        Word(0);
    }
    void Align(size_t to) {
        while (bytes.size() % to) bytes.push_back(0);
    }
};

// Matches the predefined class names without regard to case. 0 means the class is not one of them,
// so its name is then written as text.
unsigned ClassOrdinal(const char* name) {
    static const std::map<std::string, unsigned> ordinals = {
        {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
    std::string upper = name ? name : "";
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto found = ordinals.find(upper);
    return found == ordinals.end() ? 0 : found->second;
}

void WriteControl(Writer& w, const platform::DialogControlResource& c, bool extended) {
    // Every control item starts on a 4-byte boundary, padded with zero bytes.
    w.Align(4);
    // The extended layout puts a help id and exStyle before style; the classic layout has style
    // first.
    if (extended) {
        w.Dword(0);  // help id
        w.Dword(c.exStyle);
        w.Dword(c.style);
    } else {
        w.Dword(c.style);
        w.Dword(c.exStyle);
    }
    w.Short(c.x);
    w.Short(c.y);
    w.Short(c.cx);
    w.Short(c.cy);
    // The id is 32 bits wide in the extended layout and 16 bits in the classic one, so the high
    // bits are dropped there.
    if (extended)
        w.Dword(static_cast<DWORD>(c.id));
    else
        w.Word(static_cast<unsigned>(c.id) & 0xFFFF);
    if (unsigned ordinal = ClassOrdinal(c.className)) {
        // 0xFFFF followed by an ordinal names a predefined class in place of a class name string.
        w.Word(0xFFFF);
        w.Word(ordinal);
    } else {
        w.Text(c.className);
    }
    w.Text(c.text);
    w.Word(0);  // no creation data
}

}  // namespace

namespace platform {

std::vector<unsigned char> CompileDialogTemplate(const DialogResource& d) {
    Writer w;
    if (d.extended) {
        // Version 1 followed by the 0xFFFF signature marks an extended template.
        w.Word(1);
        w.Word(0xFFFF);
        w.Dword(0);  // help id
        w.Dword(d.exStyle);
        w.Dword(d.style);
    } else {
        w.Dword(d.style);
        w.Dword(d.exStyle);
    }
    // The control count comes from the vector and is written as a word.
    w.Word(static_cast<unsigned>(d.controls.size()));
    w.Short(d.x);
    w.Short(d.y);
    w.Short(d.cx);
    w.Short(d.cy);
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.Text(d.caption);
    if (d.style & kSetFont) {
        w.Word(d.pointSize);
        if (d.extended) {
            w.Word(400);  // weight
            w.bytes.push_back(0);  // italic
            w.bytes.push_back(1);  // character set
        }
        w.Text(d.typeface);
    }
    for (const DialogControlResource& c : d.controls) WriteControl(w, c, d.extended);
    return w.bytes;
}

EmbeddedDialog::EmbeddedDialog(unsigned id, const DialogResource& dialog) {
    resources::Table& table = resources::TheTable();
    // The compiled bytes stay in table.dialogs, and the custom entry under "#5" points into that
    // vector, so FindResourceA finds the dialog by RT_DIALOG. Registering the same id again
    // replaces the vector's contents and then rewrites the entry to point at the new data.
    std::vector<unsigned char>& bytes = table.dialogs[id] = CompileDialogTemplate(dialog);
    table.custom[{resources::IntegerTypeName(5), id}] = {bytes.data(), static_cast<DWORD>(bytes.size())};
}

}  // namespace platform
