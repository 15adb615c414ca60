#pragma once
// Pictures the tests write for people to look at: <name>.png under OCELIVA_TEST_TMP, or in the
// current folder when a test runs by hand. False when the file could not be written.
#include <cstdint>
#include <string>
#include <vector>

// RGBA bytes, top row first.
bool SaveTestPicture(const std::string& name, int width, int height, const std::vector<unsigned char>& rgba);
// Pixels of 0x00RRGGBB, top row first.
bool SaveTestPicture(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels);
