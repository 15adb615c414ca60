#pragma once
// D3DX core: the result codes of the utility library, its byte buffer, and the text font.
#include "platform/d3d9.h"
#include "platform/wingdi.h"

constexpr HRESULT D3DXERR_INVALIDDATA = MAKE_HRESULT(1, 0x876, 2905);

// A block of bytes handed back by the library (compile errors, for one).
struct ID3DXBuffer : IUnknown {
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};
using LPD3DXBUFFER = ID3DXBuffer*;

HRESULT D3DXCreateBuffer(DWORD size, LPD3DXBUFFER* buffer);

struct ID3DXSprite;
using LPD3DXSPRITE = ID3DXSprite*;

// Text drawn on a device with a face found by name. DrawTextA draws without a sprite: it sets
// what it needs for its own draw and puts every device state it touched back as it was.
struct ID3DXFont : IUnknown {
    // Returns the height of the drawn text in pixels, 0 on failure.
    virtual INT DrawTextA(LPD3DXSPRITE sprite, LPCSTR text, INT count, LPRECT rect, DWORD format,
                          D3DCOLOR color) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

protected:
    ~ID3DXFont() = default;
};
using LPD3DXFONT = ID3DXFont*;

// `height` < 0 is the character height in pixels, > 0 the cell height, 0 a default.
HRESULT D3DXCreateFontA(LPDIRECT3DDEVICE9 device, INT height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                        DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName,
                        LPD3DXFONT* font);
