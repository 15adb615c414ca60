#include "mesh_pack_files.h"

#include <cstring>

#include "platform/windows.h"

namespace mesh_pack {

namespace {
uint32_t U32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::vector<uint8_t> Resource(WORD id) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "RESM");
    if (!found) return {};
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
    return {bytes, bytes + SizeofResource(nullptr, found)};
}
}  // namespace

bool LoadPack(Pack& pack, std::string& error) {
    pack.index = Resource(105);
    pack.data = Resource(106);
    if (pack.index.size() != 72) return error = "index is not 72 bytes", false;
    std::size_t p = 0;
    for (int k = 0; k < 9; ++k) {
        const uint32_t groupSize = U32(&pack.index[8 * k]), trailerSize = U32(&pack.index[8 * k + 4]);
        if (groupSize > pack.data.size() - p || trailerSize > pack.data.size() - p - groupSize)
            return error = "group beyond the pack", false;
        const std::size_t trailer = p + groupSize;
        uint64_t sum = 0;
        for (uint32_t i = 0; i < trailerSize / 4; ++i) {
            const uint32_t size = U32(&pack.data[trailer + 4 * i]);
            if (size > trailer - p) return error = "file beyond its group", false;
            pack.groups[k].emplace_back(pack.data.data() + p, size);
            p += size;
            sum += size;
        }
        if (sum != groupSize) return error = "trailer does not add up to the group size", false;
        p = trailer + trailerSize;
    }
    if (p != pack.data.size()) return error = "bytes after the last group", false;
    return true;
}

Sets LoadSets(const Pack& pack, IDirect3DDevice9* device) {
    Sets s;
    s.sets = {std::make_unique<KeyframeMeshSet>(10, 64, 32), std::make_unique<KeyframeMeshSet>(10, 12, 12),
              std::make_unique<KeyframeMeshSet>(10, 0, 0), std::make_unique<KeyframeMeshSet>(10, 0, 0),
              std::make_unique<KeyframeMeshSet>(10, 0, 0), std::make_unique<KeyframeMeshSet>(10, 0, 0),
              std::make_unique<KeyframeMeshSet>(10, 0, 0)};
    for (int g = 0; g < 9; ++g)
        for (auto file : pack.groups[g]) {
            const auto size = static_cast<UINT>(file.size());
            switch (g) {
            case 0: s.Bell().LoadMeshKeyframe(device, file.data(), size); break;
            case 1: s.Bell().LoadJointKeyframe(device, file.data(), size); break;
            case 2: s.InnerBell().LoadMeshKeyframe(device, file.data(), size); break;
            case 3: s.InnerBell().LoadJointKeyframe(device, file.data(), size); break;
            default: s.sets[g - 2]->LoadMeshKeyframe(device, file.data(), size); break;
            }
        }
    for (auto& set : s.sets) {
        set->BuildBuffers(device);
        for (UINT k = 0; k < set->keyframeCount && set->jointCount > 0; ++k)
            for (UINT j = 0; j < set->jointCount; ++j) {
                const std::string name = "joint" + std::to_string(j + 1);
                set->FindJointTransform(&set->keyframeJoints[k * set->jointCount + j], name.c_str(), set->jointRoots[k]);
            }
    }
    return s;
}

MeshData Read(ID3DXMesh* mesh) {
    MeshData out;
    out.fvf = mesh->GetFVF();
    ID3DXMesh* copy = nullptr;
    LPDIRECT3DDEVICE9 device = nullptr;
    mesh->GetDevice(&device);
    mesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, device, &copy);
    device->Release();
    void* data = nullptr;
    copy->LockVertexBuffer(D3DLOCK_READONLY, &data);
    const auto* f = static_cast<const float*>(data);
    for (DWORD v = 0; v < copy->GetNumVertices(); ++v, f += 8) {
        out.positions.emplace_back(f[0], f[1], f[2]);
        out.normals.emplace_back(f[3], f[4], f[5]);
        out.texcoords.emplace_back(f[6], f[7]);
    }
    copy->UnlockVertexBuffer();
    copy->LockIndexBuffer(D3DLOCK_READONLY, &data);
    out.indices.assign(static_cast<const WORD*>(data), static_cast<const WORD*>(data) + 3 * copy->GetNumFaces());
    copy->UnlockIndexBuffer();
    copy->Release();
    return out;
}

}  // namespace mesh_pack
