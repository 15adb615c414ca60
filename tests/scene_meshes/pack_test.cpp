// The generated mesh pack, loaded through the real loader into the application's seven sets,
// against the rules the body's morphing, joints and drawing rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <set>

#include "d3dx9/xfile_reader.h"
#include "mesh_device.h"
#include "mesh_pack_files.h"
#include "pulse.h"

namespace {

using mesh_pack::MeshData;

// The allowed gap between a measured keyframe value and its entry in the pulse tables; it also
// bounds the strips' tip height.
constexpr float kPulseTolerance = 0.05f;

// Distance from the y axis, ignoring height.
float Radius(const D3DXVECTOR3& p) { return std::hypot(p.x, p.z); }
// Degrees from +x towards -z, in [0, 360).
float Azimuth(const D3DXVECTOR3& p) {
    // Negating z makes -z read as 90 degrees: (0, 0, -1) gives atan2(1, 0) = 90, while (0, 0, 1)
    // gives -90, which is raised to 270.
    const float a = std::atan2(-p.z, p.x) * 180 / std::numbers::pi_v<float>;
    return a < 0 ? a + 360 : a;
}

// Every test reloads the pack and all seven sets on a fresh device.
class MeshPack : public MeshDeviceTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MeshDeviceTest::SetUp());
        std::string error;
        ASSERT_TRUE(mesh_pack::LoadPack(pack_, error)) << error;
        sets_ = mesh_pack::LoadSets(pack_, device_);
    }
    void TearDown() override {
        // The sets are released before the base class tears down, while the device their buffers
        // were made on is still in place.
        sets_ = {};
        MeshDeviceTest::TearDown();
    }
    int GroupOf(KeyframeMeshSet* set) {
        // Inverts LoadSets' routing: sets 0 and 1 came from mesh groups 0 and 2, and sets 2 to 6
        // from groups 4 to 8, so set 1 gives 2 and set 3 gives 5; -1 means the set is not in
        // sets_.
        for (int i = 0; i < 7; ++i)
            if (sets_.sets[i].get() == set) return i < 2 ? 2 * i : i + 2;
        return -1;
    }
    static MeshData Mesh(KeyframeMeshSet& set, UINT k) { return mesh_pack::Read(set.meshContainers[k]->MeshData.pMesh); }
    // The rim: vertices on edges that only one face has.
    static std::vector<D3DXVECTOR3> Boundary(KeyframeMeshSet& set, UINT k) {
        // The rim is found from keyframe 0's faces and adjacency and then read at keyframe k's
        // positions, which needs keyframe k to share keyframe 0's vertex numbering.
        const MeshData mesh = Mesh(set, 0);
        const DWORD* adjacency = set.meshContainers[0]->pAdjacency;
        std::set<WORD> rim;
        for (std::size_t slot = 0; slot < mesh.indices.size(); ++slot)
            if (adjacency[slot] == 0xffffffff) {
                rim.insert(mesh.indices[slot]);
                rim.insert(mesh.indices[slot - slot % 3 + (slot + 1) % 3]);
            }
        const MeshData keyframe = Mesh(set, k);
        std::vector<D3DXVECTOR3> out;
        for (WORD v : rim) out.push_back(keyframe.positions[v]);
        return out;
    }

    mesh_pack::Pack pack_;
    mesh_pack::Sets sets_;
};

TEST_F(MeshPack, FilesHaveTheirSizesAndBlocks) {
    const std::map<int, std::vector<uint32_t>> sizes = {
        {0, {29981}}, {1, {9437}}, {2, {29981, 29981, 45197}}, {3, {2781}}, {4, {20085}}, {5, {7345}}, {6, {7345}}, {7, {7345}}, {8, {7345}}};
    // Each group has ten files; a group with one expected size uses it for all ten, while group 2
    // gives files 0 and 1 their own size and 45197 from file 2 on, since min(k, 2) picks the
    // entry.
    for (int g = 0; g < 9; ++g) {
        ASSERT_EQ(pack_.groups[g].size(), 10u);
        for (int k = 0; k < 10; ++k) {
            const auto file = pack_.groups[g][k];
            // Every file starts with the same 16-byte header; the next four bytes hold the total
            // compared below.
            ASSERT_EQ(std::memcmp(file.data(), "xof 0303bzip0032", 16), 0);
            uint32_t total;
            std::memcpy(&total, file.data() + 16, 4);
            const auto& expected = sizes.at(g);
            EXPECT_EQ(total, expected[std::min<std::size_t>(k, expected.size() - 1)]) << "group " << g << " file " << k;
            std::vector<uint16_t> blocks;
            // After the 20 header bytes come blocks, each with two bytes of inflated size and two
            // of following length, and each is skipped by 4 plus that length.
            for (std::size_t p = 20; p < file.size();) {
                uint16_t inflated, following;
                std::memcpy(&inflated, file.data() + p, 2);
                std::memcpy(&following, file.data() + p + 2, 2);
                blocks.push_back(inflated);
                p += 4 + following;
            }
            const bool twoBlocks = g == 2 && k >= 2;
            const std::vector<uint16_t> expectedBlocks =
                twoBlocks ? std::vector<uint16_t>{32768, 12413} : std::vector<uint16_t>{uint16_t(total - 16)};
            EXPECT_EQ(blocks, expectedBlocks);
        }
    }
}

TEST_F(MeshPack, GroupsHaveTheirNamesCountsAndTopology) {
    struct Expect {
        KeyframeMeshSet* set;
        const char *frame, *mesh;
        UINT vertices, faces, normals;
        bool texcoords;
    } groups[] = {
        {&sets_.Bell(), "polySurface1", "polySurfaceShape1", 273, 512, 273, true},
        {&sets_.InnerBell(), "polySurface1", "polySurfaceShape1", 273, 512, 273, true},
        {&sets_.Ring(), "nurbsToPoly1", "nurbsToPolyShape1", 256, 512, 256, false},
        {&sets_.Strip(0), "nurbsToPoly5", "nurbsToPolyShape5", 81, 128, 72, true},
        {&sets_.Strip(1), "nurbsToPoly6", "nurbsToPolyShape6", 81, 128, 72, true},
        {&sets_.Strip(2), "nurbsToPoly7", "nurbsToPolyShape7", 81, 128, 72, true},
        {&sets_.Strip(3), "nurbsToPoly8", "nurbsToPolyShape8", 81, 128, 72, true},
    };
    for (const Expect& g : groups) {
        SCOPED_TRACE(g.frame + std::string(" / ") + g.mesh);
        ASSERT_EQ(g.set->meshesLoaded, 10u);
        EXPECT_EQ(g.set->vertexCount, g.vertices);
        EXPECT_EQ(g.set->faceCount, g.faces);
        const MeshData first = Mesh(*g.set, 0);
        for (UINT k = 0; k < 10; ++k) {
            LPD3DXFRAME root = g.set->meshRoots[k];
            ASSERT_STREQ(root->Name, "SCENE_ROOT");
            LPD3DXFRAME own = root->pFrameFirstChild;
            // Under SCENE_ROOT the first five children carry no mesh; the sixth is the set's own
            // frame and the last child.
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(own->pMeshContainer, nullptr);
                own = own->pFrameSibling;
            }
            ASSERT_STREQ(own->Name, g.frame);
            EXPECT_EQ(own->pFrameSibling, nullptr);
            // The container under that frame is the same object the set keeps for keyframe k.
            ASSERT_EQ(own->pMeshContainer, g.set->meshContainers[k]);
            EXPECT_STREQ(own->pMeshContainer->Name, g.mesh);
            EXPECT_EQ(own->pMeshContainer->NumMaterials, 1u);

            const MeshData mesh = Mesh(*g.set, k);
            // Inner-bell keyframes from 2 on have 907 vertices instead of 273 and different index
            // lists, so the comparison with keyframe 0 is skipped for them.
            const bool seams = g.set == &sets_.InnerBell() && k >= 2;
            EXPECT_EQ(mesh.positions.size(), seams ? 907u : g.vertices);
            EXPECT_EQ(mesh.indices.size(), 3u * g.faces);
            EXPECT_EQ(bool(mesh.fvf & D3DFVF_TEX1), g.texcoords);
            platform::xfile::Scene file;
            std::string error;
            const auto bytes = pack_.groups[GroupOf(g.set)][k];
            ASSERT_TRUE(platform::xfile::ReadScene(bytes.data(), bytes.size(), file, error)) << error;
            // The normal count comes from the raw file (sixth child, first mesh) rather than the
            // loaded mesh; the strips have 72 normals against 81 vertices.
            EXPECT_EQ(file.frames[0].children[5].meshes[0].normalCount, g.normals);
            if (!seams) {
                EXPECT_EQ(mesh.indices, first.indices) << "keyframe " << k << " has other faces";
            }
            // Faces turn clockwise seen from where their normals point.
            for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
                const auto &a = mesh.positions[mesh.indices[t]], &b = mesh.positions[mesh.indices[t + 1]],
                           &c = mesh.positions[mesh.indices[t + 2]];
                // The cross product (b − a) × (c − a) must lie on the same side as the sum of the
                // three corner normals.
                D3DXVECTOR3 u = b - a, v = c - a, face;
                D3DXVec3Cross(&face, &u, &v);
                // Degenerate faces have no direction to test.
                if (D3DXVec3Length(&face) < 1e-6f) continue;  // the strips' pointed ends
                const D3DXVECTOR3 n = mesh.normals[mesh.indices[t]] + mesh.normals[mesh.indices[t + 1]] + mesh.normals[mesh.indices[t + 2]];
                EXPECT_GT(D3DXVec3Dot(&face, &n), 0) << "keyframe " << k << " face " << t / 3;
            }
        }
    }
}

TEST_F(MeshPack, InnerBellSeamCopiesRepeatTheFirstVertices) {
    const MeshData first = Mesh(sets_.InnerBell(), 0);
    for (UINT k = 2; k < 10; ++k) {
        const MeshData mesh = Mesh(sets_.InnerBell(), k);
        ASSERT_EQ(mesh.positions.size(), 907u);
        // Each copy sits on one of the first 273 vertices and has its normal.
        std::vector<WORD> original(907);
        // original maps every vertex to itself or, past 273, to the first of vertices 0–272 at
        // exactly the same position.
        for (WORD v = 0; v < 907; ++v) {
            original[v] = v;
            if (v < 273) continue;
            const auto it = std::find(mesh.positions.begin(), mesh.positions.begin() + 273, mesh.positions[v]);
            ASSERT_NE(it, mesh.positions.begin() + 273) << "copy " << v << " of nothing";
            original[v] = static_cast<WORD>(it - mesh.positions.begin());
            // A copy must carry the same normal as the vertex it repeats.
            EXPECT_EQ(mesh.normals[v], mesh.normals[original[v]]);
        }
        // The faces, read through the copies, are keyframe 0's.
        std::vector<WORD> faces;
        bool usesCopies = false;
        for (WORD i : mesh.indices) {
            // Mapping each index back to its original must rebuild keyframe 0's index list
            // exactly, and at least one face must use a copy.
            faces.push_back(original[i]);
            usesCopies |= i >= 273;
        }
        EXPECT_TRUE(usesCopies);
        EXPECT_EQ(faces, first.indices) << "keyframe " << k;
    }
}

TEST_F(MeshPack, ShapesAndTextureCoordinatesOfKeyframeZero) {
    for (KeyframeMeshSet* set : {&sets_.Bell(), &sets_.InnerBell()}) {
        const MeshData mesh = Mesh(*set, 0);
        const bool bell = set == &sets_.Bell();
        for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
            const auto& p = mesh.positions[v];
            // Texture coordinates are a planar mapping of x and −z and stay within [0.025, 0.975].
            EXPECT_NEAR(mesh.texcoords[v].x, 0.0704f * p.x + 0.4975f, 1e-5f);
            EXPECT_NEAR(mesh.texcoords[v].y, -0.0702f * p.z + 0.4967f, 1e-5f);
            EXPECT_GE(std::min(mesh.texcoords[v].x, mesh.texcoords[v].y), 0.025f);
            EXPECT_LE(std::max(mesh.texcoords[v].x, mesh.texcoords[v].y), 0.975f);
            const float ny = mesh.normals[v].y;
            EXPECT_NEAR(D3DXVec3Length(&mesh.normals[v]), 1, 1e-4f);
            // Bell normals point upward and inner-bell normals downward.
            const bool inRange = bell ? ny >= 0.41f && ny <= 1 : ny >= -1 && ny <= -0.63f;
            EXPECT_TRUE(inRange) << ny;
        }
    }
    const auto rim = Boundary(sets_.Bell(), 0);
    // Boundary returns each rim vertex once; the bell has 32.
    ASSERT_EQ(rim.size(), 32u);
    for (const auto& p : rim) {
        EXPECT_TRUE(Radius(p) >= 6.68f && Radius(p) <= 6.94f) << Radius(p);
        EXPECT_TRUE(p.y >= 0.58f && p.y <= 0.79f) << p.y;
    }
    // The inner bell meets the bell at the same rim.
    const auto innerRim = Boundary(sets_.InnerBell(), 0);
    ASSERT_EQ(innerRim.size(), 32u);
    // Exact equality: each inner-bell rim vertex is one of the bell's rim vertices.
    for (const auto& p : innerRim) EXPECT_NE(std::find(rim.begin(), rim.end(), p), rim.end());

    // The ring is a tube round the rim, with no texture coordinates at all.
    const MeshData ring = Mesh(sets_.Ring(), 0);
    // The ring's 256 vertices come as 64 groups of four consecutive vertices, each within 0.29 of
    // the centroid of its four.
    for (std::size_t s = 0; s < 256; s += 4) {
        D3DXVECTOR3 centre(0, 0, 0);
        for (int i = 0; i < 4; ++i) centre += ring.positions[s + i] * 0.25f;
        for (int i = 0; i < 4; ++i) {
            const D3DXVECTOR3 offset = ring.positions[s + i] - centre;
            EXPECT_LE(D3DXVec3Length(&offset), 0.29f + 1e-4f);
        }
    }
    void* uv = nullptr;
    ASSERT_EQ(sets_.Ring().texcoordBuffer->Lock(0, 0, &uv, D3DLOCK_READONLY), D3D_OK);
    // 256 vertices × 2 floats = 512, all zero; Lock(0, 0) maps the whole buffer.
    EXPECT_TRUE(std::all_of(static_cast<float*>(uv), static_cast<float*>(uv) + 512, [](float f) { return f == 0; }));
    sets_.Ring().texcoordBuffer->Unlock();

    // Strips: u across in eighths, v along; narrow, pointed at both ends, each along its axis.
    const D3DXVECTOR3 axes[4] = {{0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    for (int s = 0; s < 4; ++s) {
        const MeshData strip = Mesh(sets_.Strip(s), 0);
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 9; ++col) {
                // The vertices form a 9 × 9 grid stored row by row, with rows running along the
                // strip and columns across it.
                const int v = row * 9 + col;
                EXPECT_FLOAT_EQ(strip.texcoords[v].x, col * 0.125f);
                EXPECT_FLOAT_EQ(strip.texcoords[v].y, row * 0.125f);
                const D3DXVECTOR3& p = strip.positions[v];
                const float along = D3DXVec3Dot(&p, &axes[s]);
                // The distance from the strip's axis in the xz plane is √(r² − along²), clamped at
                // zero against rounding.
                EXPECT_LE(std::sqrt(std::max(0.0f, Radius(p) * Radius(p) - along * along)), 0.25f + 1e-4f);
            }
        for (int col = 0; col < 9; ++col) {
            EXPECT_NEAR(Radius(strip.positions[col]), 0.7f, 1e-3f);
            EXPECT_NEAR(strip.positions[col].y, 1.7f, 1e-3f);
            EXPECT_NEAR(Radius(strip.positions[72 + col]), 6.2f, 0.03f);
            EXPECT_NEAR(strip.positions[72 + col].y, 1.2f, 1e-3f);
            // Rows 0 and 8 each collapse to one point: the inner end near radius 0.7 at height
            // 1.7, the outer end near 6.2 at height 1.2.
            EXPECT_EQ(strip.positions[col], strip.positions[0]);
            EXPECT_EQ(strip.positions[72 + col], strip.positions[72]);
        }
        float top = -1e9f;
        for (const auto& p : strip.positions) top = std::max(top, p.y);
        EXPECT_NEAR(top, 3.1f, kPulseTolerance);
    }
}

TEST_F(MeshPack, JointsSitOnTheRimAndUnderTheTop) {
    KeyframeMeshSet& bell = sets_.Bell();
    ASSERT_EQ(bell.jointsLoaded, 10u);
    for (UINT k = 0; k < 10; ++k) {
        // Keyframe k's 64 joints: the first 32 sit on the rim, and joint 33 + i pairs with joint i
        // + 1.
        const D3DXVECTOR3* j = &bell.keyframeJoints[k * 64];
        const auto rim = Boundary(bell, k);
        for (int i = 0; i < 32; ++i) {
            EXPECT_NE(std::find(rim.begin(), rim.end(), j[i]), rim.end()) << "joint" << i + 1 << " is not on the rim";
            // std::remainder folds the difference into [−180, 180], so 0.3° and 359.5° differ by
            // 0.8, not 359.2.
            EXPECT_LE(std::abs(std::remainder(Azimuth(j[32 + i]) - Azimuth(j[i]), 360.0f)), 1.0f) << "joint" << 33 + i;
            if (i > 0) {
                const float gap = Azimuth(j[i]) - Azimuth(j[i - 1]);
                // Gaps between neighbours stay between 9 and 14.5 degrees, and joints 1, 9, 17 and
                // 25 sit at 0, 90, 180 and 270.
                EXPECT_TRUE(gap >= 9 && gap <= 14.5f) << "gap before joint" << i + 1 << ": " << gap;
            }
        }
        EXPECT_NEAR(Azimuth(j[0]), 0, 0.01f);
        EXPECT_NEAR(Azimuth(j[8]), 90, 0.01f);
        EXPECT_NEAR(Azimuth(j[16]), 180, 0.01f);
        EXPECT_NEAR(Azimuth(j[24]), 270, 0.01f);
    }
    // Only keyframe 0's inner joints, indices 32 to 63.
    for (int i = 32; i < 64; ++i) {
        const D3DXVECTOR3& p = bell.keyframeJoints[i];
        EXPECT_TRUE(Radius(p) >= 6.17f && Radius(p) <= 6.40f) << "joint" << i + 1 << " radius " << Radius(p);
        EXPECT_TRUE(p.y >= 1.22f && p.y <= 1.39f) << "joint" << i + 1 << " y " << p.y;
    }
    // joint33 of keyframe 0 is turned as well; only its translation counts.
    LPD3DXFRAME joint33 = bell.jointRoots[0]->pFrameFirstChild;
    while (std::strcmp(joint33->Name, "joint33") != 0) joint33 = joint33->pFrameSibling;
    // The frame carries a rotation too, yet keyframeJoints holds only its position.
    EXPECT_NE(joint33->TransformationMatrix._11, 1.0f);
    EXPECT_EQ(bell.keyframeJoints[32], D3DXVECTOR3(6.22f, 1.34f, 0.01f));

    KeyframeMeshSet& inner = sets_.InnerBell();
    ASSERT_EQ(inner.jointsLoaded, 10u);
    const float azimuths[12] = {94, 66, 24, -4, -30, -69, -94, -117, -153, -176, 158, 120};
    for (UINT k = 0; k < 10; ++k)
        for (int i = 0; i < 12; ++i) {
            const D3DXVECTOR3& p = inner.keyframeJoints[k * 12 + i];
            EXPECT_TRUE(Radius(p) >= 0.68f && Radius(p) <= 0.93f) << Radius(p);
            EXPECT_TRUE(p.y >= 1.77f && p.y <= 2.04f) << p.y;
            if (k == 0) {
                // Measured with atan2(z, x), unlike Azimuth, so angles run from −180 to 180 with
                // +z at 90.
                EXPECT_NEAR(std::atan2(p.z, p.x) * 180 / std::numbers::pi_v<float>, azimuths[i], 0.5f);
            }
        }
}

TEST_F(MeshPack, KeyframesFollowThePulse) {
    using namespace meshgen;
    for (UINT k = 0; k < 10; ++k) {
        SCOPED_TRACE("keyframe " + std::to_string(k));
        // mean averages any per-point value over a list; top gives a mesh's highest y.
        auto mean = [](const std::vector<D3DXVECTOR3>& points, auto value) {
            float sum = 0;
            for (const auto& p : points) sum += value(p);
            return sum / points.size();
        };
        auto radius = [](const D3DXVECTOR3& p) { return Radius(p); };
        auto height = [](const D3DXVECTOR3& p) { return p.y; };
        auto top = [](const MeshData& m) {
            float y = -1e9f;
            for (const auto& p : m.positions) y = std::max(y, p.y);
            return y;
        };
        // Each pulse table is indexed by keyframe: rim radius and height come from the bell's
        // boundary, apex and inner-bell top from the highest points.
        const auto rim = Boundary(sets_.Bell(), k);
        EXPECT_NEAR(mean(rim, radius), kBellRimRadius[k], kPulseTolerance);
        EXPECT_NEAR(mean(rim, height), kBellRimY[k], kPulseTolerance);
        EXPECT_NEAR(top(Mesh(sets_.Bell(), k)), kBellApexY[k], kPulseTolerance);
        EXPECT_NEAR(top(Mesh(sets_.InnerBell(), k)), kInnerBellTopY[k], kPulseTolerance);

        // Bell joints 33 to 64 of keyframe k.
        const std::vector<D3DXVECTOR3> inner(&sets_.Bell().keyframeJoints[k * 64 + 32], &sets_.Bell().keyframeJoints[k * 64 + 64]);
        EXPECT_NEAR(mean(inner, radius), kInnerJointRadius[k], kPulseTolerance);
        EXPECT_NEAR(mean(inner, height), kInnerJointY[k], kPulseTolerance);
        // The inner bell's 12 joints of keyframe k.
        const std::vector<D3DXVECTOR3> arms(&sets_.InnerBell().keyframeJoints[k * 12], &sets_.InnerBell().keyframeJoints[k * 12 + 12]);
        EXPECT_NEAR(mean(arms, radius), kArmJointRadius[k], kPulseTolerance);
        EXPECT_NEAR(mean(arms, height), kArmJointY[k], kPulseTolerance);

        // The ring's centre line follows the rim.
        const MeshData ring = Mesh(sets_.Ring(), k);
        // The ring's mean position must match the rim's, keyframe by keyframe.
        EXPECT_NEAR(mean(ring.positions, radius), kBellRimRadius[k], kPulseTolerance);
        EXPECT_NEAR(mean(ring.positions, height), kBellRimY[k], kPulseTolerance);

        for (int s = 0; s < 4; ++s) {
            const MeshData strip = Mesh(sets_.Strip(s), k);
            // Vertex 72 is the first of the last row, the strip's outer point.
            EXPECT_NEAR(Radius(strip.positions[72]), kStripEndRadius[k], kPulseTolerance);
            EXPECT_NEAR(top(strip), kStripTopY[k], kPulseTolerance);
        }
    }
}

}  // namespace
