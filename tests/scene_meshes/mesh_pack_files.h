#pragma once
// The generated mesh pack as the program walks it, and the seven mesh sets loaded from it.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/d3dx9.h"
#include "scene/keyframe_mesh_set.h"

namespace mesh_pack {

struct Pack {
    std::vector<uint8_t> index, data;
    // The files of each group, in order.
    std::array<std::vector<std::span<const uint8_t>>, 9> groups;
};
// Reads "RESM" 105 and 106 from the program's resources and walks them as the program does;
// fails when the index does not match the pack or bytes are left after its last group.
bool LoadPack(Pack& pack, std::string& error);

// The application's seven sets: bell (64 joints, 32 directions), inner bell (12, 12), rim ring,
// four strips.
struct Sets {
    std::array<std::unique_ptr<KeyframeMeshSet>, 7> sets;
    KeyframeMeshSet& Bell() { return *sets[0]; }
    KeyframeMeshSet& InnerBell() { return *sets[1]; }
    KeyframeMeshSet& Ring() { return *sets[2]; }
    KeyframeMeshSet& Strip(int i) { return *sets[3 + i]; }
};
// Hands every file to its set, builds the buffers and looks the joints up, as the application does.
Sets LoadSets(const Pack& pack, IDirect3DDevice9* device);

// One keyframe's mesh as the set reads it (its 0x112 copy).
struct MeshData {
    std::vector<D3DXVECTOR3> positions, normals;
    std::vector<D3DXVECTOR2> texcoords;
    std::vector<WORD> indices;
    DWORD fvf = 0;
};
MeshData Read(ID3DXMesh* mesh);

}  // namespace mesh_pack
