/*
 * Reads the two pack resources, walks them into per-group spans over the pack bytes, and feeds
 * those spans into the seven mesh sets the way the application does. LoadPack must run first: the
 * spans in Pack::groups point into Pack::data, so LoadSets reads from a Pack that has to stay
 * alive and unchanged while it runs. LoadSets routes each group's files to a set, builds each
 * set's buffers and then finds joint positions by name. Read turns one keyframe mesh into plain
 * arrays by cloning it to a fixed position, normal and texture-coordinate layout.
 */
#include "mesh_pack_files.h"

#include "app/mesh_pack_walk.h"
#include "platform/windows.h"

namespace mesh_pack {

namespace {
// Looks the resource up in the running module (null handle) under type "RESM" and copies its
// bytes; a missing resource gives an empty vector, which the walk then has to reject.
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
    // Walk calls back once per file with its group and bytes; a false result means the index and
    // the pack disagree.
    if (!Walk(pack.index, pack.data, [&](uint32_t group, const uint8_t* data, uint32_t size) {
            pack.groups[group].emplace_back(data, size);
        }))
        return error = "the index does not match the pack", false;
    // Each file and its entry in the trailer.
    std::size_t walked = 0;
    // Every file is followed by a 4-byte size in its group's trailer, so the files plus 4 bytes
    // each must cover the data exactly; files of 1 and 3 bytes take 1 + 4 + 3 + 4 = 12.
    for (const auto& files : pack.groups)
        for (auto file : files) walked += file.size() + 4;
    if (walked != pack.data.size()) return error = "bytes after the last group", false;
    return true;
}

Sets LoadSets(const Pack& pack, IDirect3DDevice9* device) {
    Sets s;
    s.sets = {std::make_unique<KeyframeMeshSet>(10, 64, 32), std::make_unique<KeyframeMeshSet>(10, 12, 12),
              std::make_unique<KeyframeMeshSet>(10, 0, 0), std::make_unique<KeyframeMeshSet>(10, 0, 0),
              std::make_unique<KeyframeMeshSet>(10, 0, 0), std::make_unique<KeyframeMeshSet>(10, 0, 0),
              std::make_unique<KeyframeMeshSet>(10, 0, 0)};
    // Groups 0 and 1 are the bell's meshes and joints and groups 2 and 3 the inner bell's; groups
    // 4 to 8 go to sets 2 to 6, so group 4 is the ring and group 8 is Strip(3).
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
        // Sets with no joints skip the lookup; otherwise joint j + 1 of keyframe k is found under
        // jointRoots[k] and stored at k * jointCount + j, so bell keyframe 2 with j 5 finds
        // "joint6" and stores it at 133.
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
    // The clone gives every mesh the same eight-float vertex, so one loop reads any source layout.
    mesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, device, &copy);
    // GetDevice added a reference; it is released once the clone has been made.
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
    // Indices are read as 16-bit values, three per face.
    out.indices.assign(static_cast<const WORD*>(data), static_cast<const WORD*>(data) + 3 * copy->GetNumFaces());
    copy->UnlockIndexBuffer();
    copy->Release();
    return out;
}

}  // namespace mesh_pack
