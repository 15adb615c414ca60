/*
 * Classifies D3D formats for the adapter checks and gives their GL upload and renderbuffer forms.
 * Any format not listed gets a zero result, which callers treat as unsupported.
 */
#include "d3d9/formats.h"

namespace platform::d3d9 {

bool IsDisplayFormat(D3DFORMAT format) {
    for (D3DFORMAT f : kDisplayFormats)
        if (f == format) return true;
    return false;
}

bool IsBackBufferFormat(D3DFORMAT format) {
    // The back-buffer formats are the display formats plus their two alpha variants.
    return IsDisplayFormat(format) || format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5;
}

bool IsDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D16 || format == D3DFMT_D24X8 || format == D3DFMT_D24S8 || format == D3DFMT_D32;
}

GlFormat TextureFormat(D3DFORMAT format) {
    // The default GlFormat has bytesPerPixel 0, which is what unlisted formats return.
    GlFormat f;
    // D3D's ARGB formats are little-endian words: blue in the lowest bits.
    switch (format) {
    case D3DFMT_A8R8G8B8: f = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, 4}; break;
    // The X formats read the stored alpha bits as one through the swizzle, whatever those bits
    // hold.
    case D3DFMT_X8R8G8B8: f = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, 4}; break;
    // GL's 5_6_5 packed type puts red in the high bits of the word, which is already D3D's layout,
    // so no reversed type or BGRA is needed.
    case D3DFMT_R5G6B5: f = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, 2}; break;
    case D3DFMT_A1R5G5B5:
        f = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, 2};
        break;
    case D3DFMT_X1R5G5B5:
        f = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, 2};
        break;
    case D3DFMT_A4R4G4B4:
        f = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, 2};
        break;
    // A single red channel becomes alpha, with black colour.
    case D3DFMT_A8: f = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, 1}; break;
    case D3DFMT_L8: f = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, 1}; break;
    // Luminance sits in red and alpha in green, so the swizzle spreads red over all three colour
    // channels.
    case D3DFMT_A8L8: f = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, 2}; break;
    default: break;
    }
    return f;
}

GLenum RenderbufferFormat(D3DFORMAT format) {
    switch (format) {
    // The X and A variants share a renderbuffer format because its alpha is simply ignored for the
    // X form.
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8: return GL_RGBA8;
    case D3DFMT_R5G6B5: return GL_RGB565;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return GL_RGB5_A1;
    case D3DFMT_D16: return GL_DEPTH_COMPONENT16;
    case D3DFMT_D24X8: return GL_DEPTH_COMPONENT24;
    case D3DFMT_D24S8: return GL_DEPTH24_STENCIL8;
    case D3DFMT_D32: return GL_DEPTH_COMPONENT32;
    default: return 0;
    }
}

}  // namespace platform::d3d9
