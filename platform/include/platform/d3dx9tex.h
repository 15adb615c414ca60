#pragma once
// D3DX textures from image files: BMP (8-bit palettised, 24- and 32-bit) and JPEG. A texture is
// A8R8G8B8 in the managed pool, the image's size, with a full mip chain.
#include "platform/d3dx9core.h"

// D3DXERR_INVALIDDATA when the bytes are not an image that decodes; nothing is created then.
HRESULT D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT size,
                                          LPDIRECT3DTEXTURE9* texture);
// The path may use '\' or '/' between its parts. D3DERR_NOTFOUND when the file cannot be read.
HRESULT D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 device, LPCSTR path, LPDIRECT3DTEXTURE9* texture);
