#pragma once
// The body parts of the jellyfish in each keyframe of its pulse, and the joints its strands hang from.
#include <vector>

#include "xfile_content.h"

namespace meshgen {

constexpr int kRimVertices = 32;

// The bell: a dome of an apex and rings of 8, 16, 24 and seven rings of 32, normals outward.
Mesh BellMesh(int keyframe);
// The inner surface under the bell, sharing its rim, normals down. From keyframe 2 on, the
// vertices are followed by copies at texture seams that the faces use.
Mesh InnerBellMesh(int keyframe);
// A thin closed tube along the bell's rim: 64 sections of 4 vertices.
Mesh RimRingMesh(int keyframe);
// A narrow strip from near the axis to the rim, arching over the inner bell; strip 0 to 3 run
// along -z, -x, +z and +x.
Mesh StripMesh(int keyframe, int strip);

// joint1..joint32 on the bell's rim vertices, joint33..joint64 paired with them further in.
std::vector<Frame> RimJoints(int keyframe);
// joint1..joint12, the anchors of the oral arms under the top of the bell.
std::vector<Frame> ArmJoints(int keyframe);

}  // namespace meshgen
