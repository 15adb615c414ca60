#pragma once
// Writes binary .x token streams and their compressed framing (raw deflate blocks of at most
// 32768 bytes, each primed with the previous block's output).
#include <cstdint>
#include <vector>

#include "xfile_content.h"

namespace meshgen {

// The token stream of a file: the three standard template declarations, then the frame.
std::vector<uint8_t> WriteTokenStream(const Frame& root);

// A whole file in the compressed binary format.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& tokens);

// A whole file in the plain binary format.
std::vector<uint8_t> Uncompressed(const std::vector<uint8_t>& tokens);

}  // namespace meshgen
