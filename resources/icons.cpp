// Icons 133 (the window class and the settings sheet) and 140, 142 (the sheet's page tabs): a
// jellyfish glyph, drawn at each size.
#include <cmath>

#include "platform/resource_table.h"

namespace {

using platform::IconImage;

constexpr uint32_t kClear = 0x00000000;

// Where the glyph covers a point of the unit square: 0 nothing, 1 bell rim, 2 bell, 3 tentacle.
int Part(double x, double y) {
    double bx = (x - 0.5) / 0.38, by = (y - 0.44) / 0.34;
    // The bell: the top half of an ellipse with a scalloped lower edge.
    double scallop = 0.05 * std::fabs(std::sin(x * 3.14159265 * 6.0));
    if (by <= scallop && bx * bx + by * by <= 1.0) return bx * bx + by * by > 0.62 ? 1 : 2;
    // Three wavy tentacles below it.
    for (int i = 0; i < 3; ++i) {
        double centre = 0.32 + 0.18 * i + 0.035 * std::sin(y * 12.0 + i);
        if (y > 0.44 && y < 0.92 - 0.06 * (i % 2) && std::fabs(x - centre) < 0.045) return 3;
    }
    return 0;
}

// Sampled at 4 x 4 points per pixel, so the small sizes keep their shape.
IconImage Draw(int size, int bitCount, const uint32_t colours[4]) {
    IconImage image{size, size, bitCount, std::vector<uint32_t>(static_cast<size_t>(size) * size, kClear)};
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            int hits[4] = {};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    ++hits[Part((column + (sx + 0.5) / 4) / size, (row + (sy + 0.5) / 4) / size)];
            // The glyph part covering most of the pixel, when the glyph covers half of it.
            int best = 1;
            for (int part = 2; part < 4; ++part)
                if (hits[part] > hits[best]) best = part;
            if (hits[1] + hits[2] + hits[3] < 8) best = 0;
            image.pixels[static_cast<size_t>(row) * size + column] = colours[best];
        }
    return image;
}

// True colour: a pink bell with a deeper rim and pale tentacles.
std::vector<IconImage> DrawLarge() {
    const uint32_t colours[4] = {kClear, 0xFFC0407A, 0xFFF08CB8, 0xFFF4D2E2};
    return {Draw(91, 24, colours)};
}

// Sixteen colours of the standard palette, white tentacles: magenta for the settings page, cyan
// for the help page.
std::vector<IconImage> DrawSettings() {
    const uint32_t colours[4] = {kClear, 0xFF800080, 0xFFFF00FF, 0xFFFFFFFF};
    return {Draw(16, 4, colours), Draw(32, 4, colours)};
}

std::vector<IconImage> DrawHelp() {
    const uint32_t colours[4] = {kClear, 0xFF008080, 0xFF00FFFF, 0xFFFFFFFF};
    return {Draw(16, 4, colours), Draw(32, 4, colours)};
}

const platform::EmbeddedIcon kSaverIcon(133, DrawLarge);
const platform::EmbeddedIcon kSettingsIcon(140, DrawSettings);
const platform::EmbeddedIcon kHelpIcon(142, DrawHelp);

}  // namespace
