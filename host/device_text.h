#pragma once
// Names and bounded copies used for the device and frame-rate texts.
#include <cstddef>

#include "platform/d3d9.h"

// The format's constant name, with or without its "D3DFMT_" prefix, or "Unknown format".
const char* GetFormatName(D3DFORMAT format, BOOL withPrefix);

// Copies at most capacity - 1 characters and always terminates; E_INVALIDARG on a null text
// or a capacity below 1.
HRESULT CopyStringBounded(char* destination, const char* source, int capacity);

// Appends as much of text as a buffer of that capacity still holds, always terminated.
void AppendStringBounded(char* buffer, size_t capacity, const char* text);
