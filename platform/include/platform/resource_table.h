#pragma once
// The program's resource table: what a resource compiler links into a Windows image. The
// program's own resource script registers its entries here, each through a static object;
// FindResourceA, LoadStringA, LoadAcceleratorsA, LoadIconA and the dialog manager read them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/winres.h"

namespace platform {

// A custom binary resource (type by name, integer id).
class EmbeddedResource {
public:
    EmbeddedResource(const char* typeName, unsigned id, const void* data, std::size_t size);
};

// Entries of the string table.
struct StringResource {
    unsigned id;
    const char* text;
};
class EmbeddedStrings {
public:
    explicit EmbeddedStrings(std::span<const StringResource> strings);
};

// An accelerator table, its entries in order.
class EmbeddedAccelerators {
public:
    EmbeddedAccelerators(unsigned id, std::span<const ACCEL> entries);
};

// One image of an icon: `pixels` are 0xAARRGGBB, rows top to bottom; `bitCount` is the colour
// depth the image is authored in (4 for 16 colours, 24 for true colour).
struct IconImage {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::vector<uint32_t> pixels;
};
// An icon whose images `draw` makes on first use.
class EmbeddedIcon {
public:
    EmbeddedIcon(unsigned id, std::vector<IconImage> (*draw)());
};

// One control of a dialog template; position and size in dialog units, the style complete
// (WS_CHILD, WS_VISIBLE and the rest). "BUTTON", "STATIC", "EDIT", "LISTBOX", "SCROLLBAR" and
// "COMBOBOX" are written as their class ordinals, other classes by name.
struct DialogControlResource {
    const char* className;
    int id;  // -1 for a control that is never addressed
    const char* text;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
};
// A dialog template, classic or extended; the font is written when the style has DS_SETFONT.
struct DialogResource {
    bool extended;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    const char* caption;
    WORD pointSize;
    const char* typeface;
    std::span<const DialogControlResource> controls;
};
// Dialog `id` (type RT_DIALOG), stored in the binary layout the dialog manager reads.
class EmbeddedDialog {
public:
    EmbeddedDialog(unsigned id, const DialogResource& dialog);
};
// What a resource compiler makes of `dialog`: a DLGTEMPLATE or DLGTEMPLATEEX with its items.
std::vector<unsigned char> CompileDialogTemplate(const DialogResource& dialog);

}  // namespace platform
