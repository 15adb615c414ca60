#pragma once
// Finds a media file (a texture a mesh material names) in a fixed list of places.
#include "platform/windows.h"

// What the mesh-hierarchy allocator calls: the same as FindMediaFile.
HRESULT LocateMediaFile(LPSTR path, INT length, LPCSTR name);

// `length` counts characters with the terminator; the output is always terminated.
// S_OK: `path` is a candidate that exists (file or folder). E_INVALIDARG: no buffer or name, or
// length below 10 (buffer untouched). E_FAIL: the full path of the name cannot be had (empty
// output). The failure of GetSdkMediaPath when no earlier candidate exists (empty output).
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND): nothing exists; `path` holds the name.
HRESULT FindMediaFile(LPSTR path, INT length, LPCSTR name);

// The SDK sample folder from the registry, followed by "\Media\".
HRESULT GetSdkMediaPath(LPSTR path, INT length);
