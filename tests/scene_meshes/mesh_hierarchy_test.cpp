// The hierarchy loader with the program's allocator: what the containers hold, and that a failure
// anywhere in a load takes back everything it made.
#include <gtest/gtest.h>

#include "mesh_device.h"
#include "scene/mesh_hierarchy.h"
#include "xfile_fixtures.h"

namespace {

// Fixture on the 64×64 device; each test loads an X file built by fixtures::File from a
// meshgen::Frame tree and then destroys the whole hierarchy itself.
class Hierarchy : public MeshDeviceTest {
protected:
    HRESULT Load(const std::vector<uint8_t>& file, ID3DXAllocateHierarchy& allocator, LPD3DXFRAME* root) {
        // No mesh options, no user-data loader and no animation controller are passed, so the
        // allocator given makes every frame and mesh container the load needs; the file size is
        // cast to DWORD.
        return D3DXLoadMeshHierarchyFromXInMemory(file.data(), static_cast<DWORD>(file.size()), 0, device_, &allocator,
                                                  nullptr, root, nullptr);
    }
    // Loads with a fresh allocator; the test owns the root.
    LPD3DXFRAME Load(const meshgen::Frame& root) {
        // A new allocator per call; the returned root is later given back through Destroy, which
        // makes its own allocator of the same type.
        MeshHierarchyAllocator allocator;
        LPD3DXFRAME frame = nullptr;
        // On a failed load the EXPECT records the failure and the frame is still returned as the
        // load left it, so callers ASSERT on it.
        EXPECT_EQ(Load(fixtures::File(root), allocator, &frame), D3D_OK);
        return frame;
    }
    static void Destroy(LPD3DXFRAME root) {
        MeshHierarchyAllocator allocator;
        // A null root is skipped, so Destroy can follow a failed Load.
        if (root) D3DXFrameDestroy(root, &allocator);
    }
    static HierarchyMeshContainer* Container(LPD3DXFRAME frame) {
        // The downcast holds only for containers made by MeshHierarchyAllocator, which every load
        // here uses.
        return static_cast<HierarchyMeshContainer*>(frame->pMeshContainer);
    }
};

TEST_F(Hierarchy, FramesInFileOrderAndContainersWithTheirMesh) {
    // A std::nullopt name gives a frame whose Name is null; the translation (4, 5, 6) lands in the
    // matrix's last row, so _43 reads 6.
    meshgen::Frame unnamed{std::nullopt, meshgen::Translation({4, 5, 6}), fixtures::Quad(), {}};
    // Children keep file order: root's first child is "first", whose sibling is the unnamed frame;
    // Joint("first", {1, 2, 3}) puts 2 in _42.
    const meshgen::Frame file{"root", meshgen::Identity(), {}, {fixtures::Joint("first", {1, 2, 3}), unnamed}};
    LPD3DXFRAME root = Load(file);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name, "root");
    EXPECT_EQ(root->pFrameSibling, nullptr);
    LPD3DXFRAME first = root->pFrameFirstChild;
    ASSERT_STREQ(first->Name, "first");
    EXPECT_EQ(first->TransformationMatrix._42, 2);
    LPD3DXFRAME second = first->pFrameSibling;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Name, nullptr);
    EXPECT_EQ(second->TransformationMatrix._43, 6);

    HierarchyMeshContainer* c = Container(second);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->Name, "quad");
    EXPECT_EQ(c->MeshData.Type, D3DXMESHTYPE_MESH);
    EXPECT_EQ(c->MeshData.pMesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    EXPECT_EQ(c->MeshData.pMesh->GetNumFaces(), 2u);
    ASSERT_EQ(c->NumMaterials, 1u);
    EXPECT_FLOAT_EQ(c->pMaterials[0].MatD3D.Diffuse.r, 0.4f);
    EXPECT_EQ(c->pMaterials[0].pTextureFilename, nullptr);
    // textures runs parallel to pMaterials; a material with no texture file gets a null slot.
    EXPECT_EQ(c->textures[0], nullptr);
    EXPECT_EQ(c->pEffects, nullptr);
    EXPECT_EQ(c->pSkinInfo, nullptr);
    EXPECT_EQ(c->sourceMesh, nullptr);
    EXPECT_EQ(c->boneOffsets, nullptr);
    // The quad's two triangles meet across its diagonal (corner 0 to corner 2).
    const DWORD none = 0xffffffff;
    // pAdjacency holds three entries per face, edge i of face f at 3f + i, with 0xffffffff for an
    // edge no other face shares; here face 0's third edge and face 1's first edge name each other.
    EXPECT_EQ(std::vector<DWORD>(c->pAdjacency, c->pAdjacency + 6), (std::vector<DWORD>{none, none, 1, 0, none, none}));
    Destroy(root);
}

TEST_F(Hierarchy, MeshesWithoutNormalsMaterialsOrWithAMissingTexture) {
    meshgen::Mesh bare = fixtures::Quad("bare");
    // With normals, their faces, texture coordinates and materials cleared, only positions and
    // faces are left in the file.
    bare.normals.clear();
    bare.normalFaces.clear();
    bare.texcoords.clear();
    bare.materials.clear();
    meshgen::Mesh textured = fixtures::Quad("textured");
    // A texture path that no file matches.
    textured.materials[0].textureFile = "textures\\nowhere_to_be_found.bmp";
    const meshgen::Frame file{"root", meshgen::Identity(), {}, {{"a", meshgen::Identity(), bare, {}}, {"b", meshgen::Identity(), textured, {}}}};
    LPD3DXFRAME root = Load(file);
    ASSERT_NE(root, nullptr);

    // No normals: a copy with zero normals takes the mesh's place.
    HierarchyMeshContainer* a = Container(root->pFrameFirstChild);
    ID3DXMesh* mesh = a->MeshData.pMesh;
    // XYZ|NORMAL without TEX1: the texture coordinates are gone and normals were added.
    ASSERT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL);
    void* data = nullptr;
    // Read-only lock; each vertex is six floats, position then normal.
    ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    const float* v = static_cast<const float*>(data);
    EXPECT_EQ(v[6 + 0], 1);  // vertex 1 position x
    // For each of the four vertices, floats 3 to 5 are the normal, and their sum is checked to be
    // zero.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[6 * i + 3] + v[6 * i + 4] + v[6 * i + 5], 0);
    mesh->UnlockVertexBuffer();
    // No materials: one default grey material without a texture.
    ASSERT_EQ(a->NumMaterials, 1u);
    const D3DMATERIAL9& m = a->pMaterials[0].MatD3D;
    EXPECT_EQ(m.Diffuse.r, 0.5f);
    EXPECT_EQ(m.Diffuse.a, 0.0f);
    EXPECT_EQ(m.Specular.g, 0.5f);
    // One sum covers three fields that are each expected to be zero.
    EXPECT_EQ(m.Ambient.r + m.Emissive.r + m.Power, 0.0f);
    EXPECT_EQ(a->textures[0], nullptr);

    // A texture that exists nowhere leaves its slot empty and the load whole.
    HierarchyMeshContainer* b = Container(root->pFrameFirstChild->pFrameSibling);
    // The load still succeeds and the material keeps its slot, but both its file name and its
    // texture come back null.
    ASSERT_EQ(b->NumMaterials, 1u);
    EXPECT_EQ(b->textures[0], nullptr);
    EXPECT_EQ(b->pMaterials[0].pTextureFilename, nullptr);
    Destroy(root);
}

// Fails its n-th create call and keeps count of what is made and destroyed.
class FailingAllocator : public MeshHierarchyAllocator {
public:
    // A failAt_ of 0 never matches, because calls starts at 0 and is incremented before the
    // comparison, so FailingAllocator(0) only counts.
    explicit FailingAllocator(int failAt) : failAt_(failAt) {}
    HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* frame) override {
        // The n-th create of either kind fails before the base class runs, sets the output to null
        // and is not counted live; calls counts frames and containers together.
        if (++calls == failAt_) return *frame = nullptr, E_OUTOFMEMORY;
        const HRESULT hr = MeshHierarchyAllocator::CreateFrame(name, frame);
        // SUCCEEDED gives 1 or 0, so only records the base class really made raise live.
        live += SUCCEEDED(hr);
        return hr;
    }
    HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* data, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE* effects, DWORD count, const DWORD* adjacency,
                                LPD3DXSKININFO skin, LPD3DXMESHCONTAINER* container) override {
        if (++calls == failAt_) return *container = nullptr, E_FAIL;
        const HRESULT hr = MeshHierarchyAllocator::CreateMeshContainer(name, data, materials, effects, count, adjacency, skin, container);
        live += SUCCEEDED(hr);
        return hr;
    }
    HRESULT DestroyFrame(LPD3DXFRAME frame) override {
        // Every destroy lowers live, so live is back at 0 only when each record that was made has
        // been given back.
        --live;
        return MeshHierarchyAllocator::DestroyFrame(frame);
    }
    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER container) override {
        --live;
        return MeshHierarchyAllocator::DestroyMeshContainer(container);
    }
    // Both counters are public so the tests can read them after a load.
    int calls = 0, live = 0;

private:
    int failAt_;
};

TEST_F(Hierarchy, AFailedCreateTakesBackWhatTheLoadMade) {
    meshgen::Frame inner{"inner", meshgen::Identity(), fixtures::Quad("q2"), {fixtures::Joint("leaf", {0, 0, 0})}};
    const meshgen::Frame file{"root", meshgen::Identity(), fixtures::Quad("q1"), {fixtures::Joint("j", {1, 0, 0}), inner}};
    const std::vector<uint8_t> bytes = fixtures::File(file);
    // A load that never fails comes first, to count the creates the file needs and to check that a
    // full destroy brings live back to 0.
    FailingAllocator counting(0);
    LPD3DXFRAME root = nullptr;
    ASSERT_EQ(Load(bytes, counting, &root), D3D_OK);
    const int creates = counting.calls;
    EXPECT_EQ(creates, 6);  // four frames, two meshes
    D3DXFrameDestroy(root, &counting);
    EXPECT_EQ(counting.live, 0);

    // Then each create from the first to the sixth fails in turn, covering frames and containers
    // at every depth of the tree.
    for (int n = 1; n <= creates; ++n) {
        FailingAllocator failing(n);
        // A non-null pointer into the allocator object, so the test can see whether the load
        // writes null over it.
        root = reinterpret_cast<LPD3DXFRAME>(&failing);  // must be overwritten
        // Any failing HRESULT is negative.
        EXPECT_LT(Load(bytes, failing, &root), 0) << "failing create " << n;
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(failing.live, 0) << "failing create " << n << " left records behind";
    }
}

TEST_F(Hierarchy, AFileThatDoesNotParseMakesNothing) {
    std::vector<uint8_t> bytes = fixtures::File({"root", meshgen::Identity(), fixtures::Quad(), {}});
    // With its last three bytes dropped the file no longer parses.
    bytes.resize(bytes.size() - 3);
    FailingAllocator counting(0);
    LPD3DXFRAME root = nullptr;
    EXPECT_EQ(Load(bytes, counting, &root), E_FAIL);
    EXPECT_EQ(root, nullptr);
    // No create call at all: the parse fails before the allocator is ever reached.
    EXPECT_EQ(counting.calls, 0);
}

}  // namespace
