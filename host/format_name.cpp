/*
 * Text helpers: a table lookup from a Direct3D format to its constant name, plus copy and append
 * routines that never write past the given capacity.
 */
#include <cstring>

#include "host/device_text.h"

namespace {

struct FormatName {
    D3DFORMAT format;
    const char* name;
};

// Stringising the constant makes each entry's name its exact spelling, prefix included.
#define FORMAT_NAME(format) {format, #format}
constexpr FormatName kFormatNames[] = {
    FORMAT_NAME(D3DFMT_UNKNOWN),       FORMAT_NAME(D3DFMT_R8G8B8),        FORMAT_NAME(D3DFMT_A8R8G8B8),
    FORMAT_NAME(D3DFMT_X8R8G8B8),      FORMAT_NAME(D3DFMT_R5G6B5),        FORMAT_NAME(D3DFMT_X1R5G5B5),
    FORMAT_NAME(D3DFMT_A1R5G5B5),      FORMAT_NAME(D3DFMT_A4R4G4B4),      FORMAT_NAME(D3DFMT_R3G3B2),
    FORMAT_NAME(D3DFMT_A8),            FORMAT_NAME(D3DFMT_A8R3G3B2),      FORMAT_NAME(D3DFMT_X4R4G4B4),
    FORMAT_NAME(D3DFMT_A2B10G10R10),   FORMAT_NAME(D3DFMT_A8B8G8R8),      FORMAT_NAME(D3DFMT_X8B8G8R8),
    FORMAT_NAME(D3DFMT_G16R16),        FORMAT_NAME(D3DFMT_A2R10G10B10),   FORMAT_NAME(D3DFMT_A16B16G16R16),
    FORMAT_NAME(D3DFMT_A8P8),          FORMAT_NAME(D3DFMT_P8),            FORMAT_NAME(D3DFMT_L8),
    FORMAT_NAME(D3DFMT_A8L8),          FORMAT_NAME(D3DFMT_A4L4),          FORMAT_NAME(D3DFMT_V8U8),
    FORMAT_NAME(D3DFMT_L6V5U5),        FORMAT_NAME(D3DFMT_X8L8V8U8),      FORMAT_NAME(D3DFMT_Q8W8V8U8),
    FORMAT_NAME(D3DFMT_V16U16),        FORMAT_NAME(D3DFMT_A2W10V10U10),   FORMAT_NAME(D3DFMT_D16_LOCKABLE),
    FORMAT_NAME(D3DFMT_D32),           FORMAT_NAME(D3DFMT_D15S1),         FORMAT_NAME(D3DFMT_D24S8),
    FORMAT_NAME(D3DFMT_D24X8),         FORMAT_NAME(D3DFMT_D24X4S4),       FORMAT_NAME(D3DFMT_D16),
    FORMAT_NAME(D3DFMT_L16),           FORMAT_NAME(D3DFMT_VERTEXDATA),    FORMAT_NAME(D3DFMT_INDEX16),
    FORMAT_NAME(D3DFMT_INDEX32),       FORMAT_NAME(D3DFMT_Q16W16V16U16),  FORMAT_NAME(D3DFMT_R16F),
    FORMAT_NAME(D3DFMT_G16R16F),       FORMAT_NAME(D3DFMT_A16B16G16R16F), FORMAT_NAME(D3DFMT_R32F),
    FORMAT_NAME(D3DFMT_G32R32F),       FORMAT_NAME(D3DFMT_A32B32G32R32F), FORMAT_NAME(D3DFMT_CxV8U8),
    FORMAT_NAME(D3DFMT_MULTI2_ARGB8),  FORMAT_NAME(D3DFMT_DXT1),          FORMAT_NAME(D3DFMT_DXT2),
    FORMAT_NAME(D3DFMT_DXT3),          FORMAT_NAME(D3DFMT_DXT4),          FORMAT_NAME(D3DFMT_DXT5),
    FORMAT_NAME(D3DFMT_YUY2),          FORMAT_NAME(D3DFMT_UYVY),
};
#undef FORMAT_NAME

constexpr const char* kPrefix = "D3DFMT_";
// Length of kPrefix, skipped when the prefix is not wanted.
constexpr size_t kPrefixLength = 7;

}  // namespace

const char* GetFormatName(D3DFORMAT format, BOOL withPrefix) {
    const char* name = "Unknown format";
    for (const FormatName& entry : kFormatNames) {
        if (entry.format == format) {
            name = entry.name;
            break;
        }
    }
    // The fallback text has no prefix and is returned whole. Example: D3DFMT_X8R8G8B8 without the
    // prefix gives X8R8G8B8.
    if (!withPrefix && std::strstr(name, kPrefix)) return name + kPrefixLength;
    return name;
}

HRESULT CopyStringBounded(char* destination, const char* source, int capacity) {
    if (!destination || !source || capacity < 1) return E_INVALIDARG;
    // strncpy zero-fills the rest on a short source, but leaves no terminator when the source
    // fills the capacity; the next line covers that case. Example: capacity 4 and abcdef give abc.
    std::strncpy(destination, source, static_cast<size_t>(capacity));
    destination[capacity - 1] = '\0';
    return S_OK;
}

// buffer must already hold a terminated text. Example: with capacity 8, buffer abc and text defgh,
// four characters fit, giving abcdefg.
void AppendStringBounded(char* buffer, size_t capacity, const char* text) {
    if (capacity == 0) return;
    size_t used = std::strlen(buffer);
    while (*text && used + 1 < capacity) buffer[used++] = *text++;
    // If the existing text already reached the capacity, it is cut at the last cell.
    buffer[used < capacity ? used : capacity - 1] = '\0';
}
