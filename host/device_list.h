#pragma once
// Order of the enumerated display modes: width, then height ascending, then format descending.
int CompareDisplayModes(const void* first, const void* second);
