#pragma once
// What each D3D format is to this layer: display, back-buffer, depth and texture formats, and
// their GL forms.
#include <epoxy/gl.h>

#include "platform/d3d9types.h"

namespace platform::d3d9 {

// The formats every display mode is offered in.
constexpr D3DFORMAT kDisplayFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
constexpr D3DFORMAT kDesktopFormat = D3DFMT_X8R8G8B8;

bool IsDisplayFormat(D3DFORMAT format);
// Formats a back buffer may have (presenting converts them to the window's).
bool IsBackBufferFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);

struct GlFormat {
    GLenum internalFormat = 0, format = 0, type = 0;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    UINT bytesPerPixel = 0;  // 0: not a texture format of this layer
};
GlFormat TextureFormat(D3DFORMAT format);
// The renderbuffer format of a back buffer or a depth buffer; 0 when there is none.
GLenum RenderbufferFormat(D3DFORMAT format);

}  // namespace platform::d3d9
