// Keyframe mesh sets: slots, joints, the checks before the buffers are built, and the blends.
#include <gtest/gtest.h>

#include <cstring>

#include "mesh_device.h"
#include "mesh_pack_files.h"
#include "xfile_fixtures.h"

namespace {

// An X file whose root frame holds one child "shape" with the fixture quad raised by lift along y,
// so keyframes share one topology but differ in position.
std::vector<uint8_t> QuadFile(double lift = 0) {
    meshgen::Mesh quad = fixtures::Quad();
    for (auto& p : quad.positions) p.y += lift;
    return fixtures::File({"root", meshgen::Identity(), {}, {{"shape", meshgen::Identity(), quad, {}}}});
}

// Both loaders hand the file's bytes and size to the set, on the fixture's device.
class Sets : public MeshDeviceTest {
protected:
    bool LoadMesh(KeyframeMeshSet& set, const std::vector<uint8_t>& file) {
        return set.LoadMeshKeyframe(device_, file.data(), static_cast<UINT>(file.size()));
    }
    bool LoadJoints(KeyframeMeshSet& set, const std::vector<uint8_t>& file) {
        return set.LoadJointKeyframe(device_, file.data(), static_cast<UINT>(file.size()));
    }
};

TEST_F(Sets, SlotsFillInOrderAndRefuseWhatDoesNotFit) {
    // Three keyframe slots and no joints; the joint, direction and root arrays all start null.
    KeyframeMeshSet set(3, 0, 0);
    EXPECT_EQ(set.joints, nullptr);
    EXPECT_EQ(set.directions, nullptr);
    EXPECT_EQ(set.jointRoots, nullptr);
    const auto joints = fixtures::File({"root", meshgen::Identity(), {}, {fixtures::Joint("joint1", {1, 2, 3})}});
    EXPECT_FALSE(LoadJoints(set, joints)) << "a set without joints takes no joint file";

    std::vector<uint8_t> broken = QuadFile();
    broken[30] ^= 0xff;
    EXPECT_FALSE(LoadMesh(set, broken));
    EXPECT_EQ(set.meshesLoaded, 0u) << "a failed load leaves its slot free";
    // Lifts 0, 1 and 2 fill the three slots in order. Slot 2's frame must survive the refused
    // fourth load.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(LoadMesh(set, QuadFile(i)));
    LPD3DXFRAME third = set.meshRoots[2];
    EXPECT_FALSE(LoadMesh(set, QuadFile())) << "the slots are full";
    EXPECT_EQ(set.meshesLoaded, 3u);
    EXPECT_EQ(set.meshRoots[2], third);
    // The quad gives 4 vertices and 2 triangles.
    EXPECT_EQ(set.BuildBuffers(device_), D3D_OK);
    EXPECT_EQ(set.vertexCount, 4u);
    EXPECT_EQ(set.faceCount, 2u);
}

TEST_F(Sets, BuildBuffersRefusesKeyframesItCannotMorph) {
    const auto joints = fixtures::File({"root", meshgen::Identity(), {}, {fixtures::Joint("joint1", {1, 2, 3})}});
    meshgen::Mesh triangle;
    triangle.name = "small";
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    triangle.faces = {{0, 1, 2}};
    const auto small = fixtures::File({"root", meshgen::Identity(), triangle, {}});
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> files;
    } cases[] = {
        {"a slot left empty", {QuadFile()}},
        {"a keyframe without a mesh", {QuadFile(), joints}},
        {"a keyframe with fewer vertices", {QuadFile(), small}},
    };
    // Each case uses two slots: one left empty, one holding a joint-only file, or one holding a
    // 3-vertex triangle after the 4-vertex quad. Every case fails and leaves no index buffer.
    for (const Case& c : cases) {
        KeyframeMeshSet set(2, 0, 0);
        for (const auto& file : c.files) LoadMesh(set, file);
        EXPECT_EQ(set.BuildBuffers(device_), E_FAIL) << c.what;
        EXPECT_EQ(set.indexBuffer, nullptr) << c.what;
    }
    // Keyframe 0's faces reaching beyond its vertices would read past every keyframe buffer.
    KeyframeMeshSet set(1, 0, 0);
    ASSERT_TRUE(LoadMesh(set, QuadFile()));
    void* indices = nullptr;
    set.meshRoots[0]->pFrameFirstChild->pMeshContainer->MeshData.pMesh->LockIndexBuffer(0, &indices);
    // Index 4 is the middle index of the quad's second triangle. Setting it to 4 points one past
    // the last vertex, 3.
    static_cast<WORD*>(indices)[4] = 4;
    EXPECT_EQ(set.BuildBuffers(device_), E_FAIL);
}

TEST_F(Sets, LaterKeyframesGiveOnlyTheirFirstVertices) {
    mesh_pack::Pack pack;
    std::string error;
    ASSERT_TRUE(mesh_pack::LoadPack(pack, error)) << error;
    // Ten slots are filled from pack group 2. The built set has 273 vertices and 512 faces, while
    // keyframe 5's own mesh holds 907.
    KeyframeMeshSet inner(10, 12, 12);
    for (auto file : pack.groups[2]) inner.LoadMeshKeyframe(device_, file.data(), static_cast<UINT>(file.size()));
    ASSERT_EQ(inner.BuildBuffers(device_), D3D_OK);
    ASSERT_EQ(inner.vertexCount, 273u);
    ASSERT_EQ(inner.faceCount, 512u);
    const mesh_pack::MeshData source = mesh_pack::Read(inner.meshContainers[5]->MeshData.pMesh);
    ASSERT_EQ(source.positions.size(), 907u);
    void* data = nullptr;
    ASSERT_EQ(inner.keyframeBuffers[5]->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    const auto* vertices = static_cast<const KeyframeVertex*>(data);
    // Keyframe 5's buffer holds exactly the first 273 positions and normals of that mesh, and its
    // size is set by the 273, not the 907.
    for (UINT v = 0; v < 273; ++v) {
        EXPECT_EQ(D3DXVECTOR3(vertices[v].position), source.positions[v]);
        EXPECT_EQ(D3DXVECTOR3(vertices[v].normal), source.normals[v]);
    }
    inner.keyframeBuffers[5]->Unlock();
    D3DVERTEXBUFFER_DESC desc{};
    inner.keyframeBuffers[5]->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 273u * sizeof(KeyframeVertex));
}

TEST_F(Sets, DrawMorphBindsThreeKeyframesAndTheSharedBuffers) {
    KeyframeMeshSet set(3, 0, 0);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(LoadMesh(set, QuadFile(i)));
    ASSERT_EQ(set.BuildBuffers(device_), D3D_OK);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(MorphStreams, &declaration), D3D_OK);
    device_->SetVertexDeclaration(declaration);
    // Keyframes 2, 0 and 1 go to streams 0, 1 and 2 in argument order, each with a 24-byte stride
    // for position and normal. Stream 3 takes the shared texture coordinates at 8 bytes.
    set.DrawMorph(device_, 2, 0, 1);
    const struct {
        UINT stream;
        IDirect3DVertexBuffer9* buffer;
        UINT stride;
    } expected[] = {{0, set.keyframeBuffers[2], 24}, {1, set.keyframeBuffers[0], 24}, {2, set.keyframeBuffers[1], 24},
                    {3, set.texcoordBuffer, 8}};
    for (const auto& e : expected) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        // The offset starts at 1, so a reported 0 shows the device wrote it.
        UINT offset = 1, stride = 0;
        ASSERT_EQ(device_->GetStreamSource(e.stream, &buffer, &offset, &stride), D3D_OK);
        EXPECT_EQ(buffer, e.buffer) << "stream " << e.stream;
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(stride, e.stride);
        // GetStreamSource and GetIndices each add a reference, which is released here.
        if (buffer) buffer->Release();
    }
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device_->GetIndices(&indices), D3D_OK);
    EXPECT_EQ(indices, set.indexBuffer);
    if (indices) indices->Release();
    device_->SetVertexDeclaration(nullptr);
    declaration->Release();
}

TEST_F(Sets, JointLookupFollowsTheSearchOrder) {
    // "j" sits as a child of "parent" and again as a later sibling of it. The search returns the
    // sibling's (2, 2, 2).
    KeyframeMeshSet set(2, 2, 1);
    // "j" both under the first frame and as a later sibling: the sibling is found first.
    meshgen::Frame parent{"parent", meshgen::Identity(), {}, {fixtures::Joint("j", {1, 1, 1})}};
    meshgen::Frame unnamed{std::nullopt, meshgen::Translation({9, 9, 9}), {}, {}};
    const auto file = fixtures::File({"root", meshgen::Identity(), {}, {parent, unnamed, fixtures::Joint("j", {2, 2, 2})}});
    ASSERT_TRUE(LoadJoints(set, file));
    D3DXVECTOR3 at(0, 0, 0);
    ASSERT_TRUE(set.FindJointTransform(&at, "j", set.jointRoots[0]));
    EXPECT_EQ(at, D3DXVECTOR3(2, 2, 2));
    ASSERT_TRUE(set.FindJointTransform(&at, "parent", set.jointRoots[0]));
    // Matching is case sensitive, an empty name never matches the unnamed frame, and a null root
    // finds nothing.
    EXPECT_FALSE(set.FindJointTransform(&at, "J", set.jointRoots[0])) << "names compare case by case";
    EXPECT_FALSE(set.FindJointTransform(&at, "", set.jointRoots[0])) << "an unnamed frame matches nothing";
    EXPECT_FALSE(set.FindJointTransform(&at, "j", nullptr));
    // A joint missing from a keyframe keeps its zero.
    EXPECT_FALSE(set.FindJointTransform(&set.keyframeJoints[1], "joint2", set.jointRoots[0]));
    EXPECT_EQ(set.keyframeJoints[1], D3DXVECTOR3(0, 0, 0));
    // The second slot holds a joint hierarchy but no mesh: the set still takes it apart.
    ASSERT_TRUE(LoadJoints(set, file));
    // meshesLoaded counts only mesh loads, so joint files leave it at 0.
    EXPECT_EQ(set.meshesLoaded, 0u);
}

TEST_F(Sets, BlendsMoveTheJointsIntoTheWorld) {
    // The world transform scales by 0.85, turns 0.5 radians about y, then moves to (10, -3, 0).
    D3DXMATRIX world, scale, turn;
    D3DXMatrixScaling(&scale, 0.85f, 0.85f, 0.85f);
    D3DXMatrixRotationY(&turn, 0.5f);
    world = scale * turn;
    world._41 = 10;
    world._42 = -3;

    KeyframeMeshSet pairs(3, 4, 2);
    // Three keyframes of four joints each: joint j of keyframe k sits at index 4k + j.
    for (UINT i = 0; i < 12; ++i) pairs.keyframeJoints[i] = D3DXVECTOR3(float(i), float(i % 3), 1.5f * i);
    // A weight of 1 on keyframe 2 gives its joints, indices 8 to 11, moved exactly into the world.
    pairs.BlendJointPairs(world, 2, 0, 1, 1, 0, 0);
    for (UINT j = 0; j < 4; ++j) {
        D3DXVECTOR3 expected;
        D3DXVec3TransformCoord(&expected, &pairs.keyframeJoints[8 + j], &world);
        EXPECT_EQ(pairs.joints[j], expected);
    }
    // Directions pair joint i with joint 2 + i, pointing from the first half to the second.
    for (UINT i = 0; i < 2; ++i) EXPECT_EQ(pairs.directions[i], pairs.joints[2 + i] - pairs.joints[i]);
    pairs.BlendJointPairs(world, 0, 1, 2, 0.25f, 0.5f, 0.25f);
    // Joint 0 mixes indices 0, 4 and 8 with weights 0.25, 0.5 and 0.25 before the transform.
    D3DXVECTOR3 mixed = 0.25f * pairs.keyframeJoints[0] + 0.5f * pairs.keyframeJoints[4] + 0.25f * pairs.keyframeJoints[8], expected;
    D3DXVec3TransformCoord(&expected, &mixed, &world);
    EXPECT_NEAR(pairs.joints[0].x, expected.x, 1e-5f);
    EXPECT_NEAR(pairs.joints[0].z, expected.z, 1e-5f);

    KeyframeMeshSet radial(1, 2, 2);
    // Joint 0 lies at (3, 4) in x and z, 5 from the axis. Its direction drops y and normalises to
    // (0.6, 0, 0.8), and the world's 0.85 scale then gives it length 0.85.
    radial.keyframeJoints[0] = D3DXVECTOR3(3, 0.1f, 4);
    radial.keyframeJoints[1] = D3DXVECTOR3(0, 0.1f, 0);
    radial.BlendRadialJoints(world, 0, 0, 0, 1, 0, 0);
    EXPECT_NEAR(D3DXVec3Length(&radial.directions[0]), 0.85f, 1e-5f);
    D3DXVECTOR3 along(0.6f, 0, 0.8f);
    D3DXVec3TransformNormal(&along, &along, &world);
    EXPECT_NEAR(radial.directions[0].x, along.x, 1e-5f);
    EXPECT_EQ(radial.directions[1], D3DXVECTOR3(0, 0, 0)) << "a joint on the axis point has no direction";
    // The joints themselves are transformed as points, translation included.
    D3DXVECTOR3 joint;
    D3DXVec3TransformCoord(&joint, &radial.keyframeJoints[0], &world);
    EXPECT_EQ(radial.joints[0], joint);
}

}  // namespace
