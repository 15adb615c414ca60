#pragma once
// The mesh pack: nine groups of ten keyframe files, each group followed by a trailer of the
// files' sizes, and the index of (group size, trailer size) records.
#include <cstdint>
#include <vector>

#include "xfile_content.h"

namespace meshgen {

constexpr int kGroups = 9;

// The root frame of keyframe k of group g, as it is written into the file.
Frame KeyframeFile(int group, int keyframe);

struct Pack {
    std::vector<uint8_t> index;  // "RESM" 105
    std::vector<uint8_t> data;   // "RESM" 106
    std::vector<std::vector<uint8_t>> files;  // the 90 compressed files, group by group
};
Pack BuildPack();

}  // namespace meshgen
