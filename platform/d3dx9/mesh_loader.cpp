// The hierarchy loader: turns the frames and meshes the .x reader found into the program's own
// frame records and mesh containers.
#include <cstring>
#include <string>
#include <unordered_map>

#include "mesh.h"
#include "xfile_reader.h"

namespace platform::d3dx9 {
namespace {

// Marks an edge with no face across it, and also an edge entry that is already paired.
constexpr DWORD kNoNeighbour = 0xffffffff;

// Three entries per face: the face across each edge (corner e to corner e + 1), or none.
std::vector<DWORD> Adjacency(const std::vector<uint16_t>& indices) {
    std::vector<DWORD> adjacency(indices.size(), kNoNeighbour);
    std::unordered_map<uint32_t, DWORD> open;  // edge (low << 16 | high) -> first face edge slot
    for (DWORD slot = 0; slot < indices.size(); ++slot) {
        // Slot is a corner, and the edge runs to the next corner of the same triangle, wrapping
        // round: slot 5 gives 5 - 2 + 0 = 3.
        const uint16_t a = indices[slot], b = indices[slot - slot % 3 + (slot + 1) % 3];
        // Endpoints are ordered so the edge matches from either face: (7, 3) and (3, 7) both give
        // 3 << 16 | 7.
        const uint32_t key = std::min(a, b) << 16 | std::max(a, b);
        auto [it, fresh] = open.try_emplace(key, slot);
        if (fresh) continue;
        // The second face to reach an edge pairs both ways with the face of the stored slot.
        if (it->second != kNoNeighbour) {
            adjacency[slot] = it->second / 3;
            adjacency[it->second] = slot / 3;
            it->second = kNoNeighbour;  // an edge of more than two faces keeps only the first pair
        }
    }
    return adjacency;
}

HRESULT MakeMesh(const xfile::Mesh& source, DWORD options, LPDIRECT3DDEVICE9 device, MemoryMesh** out) {
    // The format follows what the source carries; coordinates take a single set.
    const DWORD fvf = D3DFVF_XYZ | (source.normals.empty() ? 0 : D3DFVF_NORMAL) | (source.texcoords.empty() ? 0 : D3DFVF_TEX1);
    const auto faces = static_cast<DWORD>(source.indices.size() / 3);
    // An empty mesh is refused here, before the argument check.
    if (faces == 0 || source.vertexCount == 0) return E_FAIL;
    if (const HRESULT hr = CheckMeshArguments(faces, source.vertexCount, options, fvf, device); FAILED(hr)) return hr;
    auto* mesh = new MemoryMesh(options, fvf, device, faces, source.vertexCount);
    const VertexLayout& layout = mesh->Layout();
    // Position, normal and coordinates are copied as 12, 12 and 8 bytes from the source arrays at
    // 3v, 3v and 2v.
    for (uint32_t v = 0; v < source.vertexCount; ++v) {
        uint8_t* vertex = mesh->Vertices().data() + std::size_t{v} * layout.stride;
        std::memcpy(vertex, &source.positions[3 * std::size_t{v}], 12);
        if (layout.normalOffset >= 0) std::memcpy(vertex + layout.normalOffset, &source.normals[3 * std::size_t{v}], 12);
        if (layout.texcoordOffset >= 0) std::memcpy(vertex + layout.texcoordOffset, &source.texcoords[2 * std::size_t{v}], 8);
    }
    mesh->Indices() = source.indices;
    *out = mesh;
    return D3D_OK;
}

class Builder {
public:
    Builder(DWORD options, LPDIRECT3DDEVICE9 device, LPD3DXALLOCATEHIERARCHY allocator)
        : options_(options), device_(device), allocator_(allocator) {}

    // Creates the frame into `slot`, where it is linked at once, so that a failure part-way
    // leaves a hierarchy that D3DXFrameDestroy takes apart.
    HRESULT Frame(const std::optional<std::string>& name, const std::array<float, 16>& matrix,
                  const std::vector<xfile::Mesh>& meshes, const std::vector<xfile::Frame>& children, LPD3DXFRAME* slot) {
        *slot = nullptr;
        HRESULT hr = allocator_->CreateFrame(name ? name->c_str() : nullptr, slot);
        // A success that yields no frame is reported as E_FAIL.
        if (FAILED(hr) || !*slot) {
            *slot = nullptr;
            return FAILED(hr) ? hr : E_FAIL;
        }
        LPD3DXFRAME frame = *slot;
        std::memcpy(static_cast<float*>(frame->TransformationMatrix), matrix.data(), sizeof(float) * 16);
        LPD3DXMESHCONTAINER* container = &frame->pMeshContainer;
        for (const xfile::Mesh& mesh : meshes) {
            if (FAILED(hr = Container(mesh, container))) return hr;
            while (*container) container = &(*container)->pNextMeshContainer;
        }
        LPD3DXFRAME* child = &frame->pFrameFirstChild;
        for (const xfile::Frame& c : children) {
            if (FAILED(hr = Frame(c.name, c.matrix, c.meshes, c.children, child))) return hr;
            // The next child goes into this child's sibling link.
            child = &(*child)->pFrameSibling;
        }
        return D3D_OK;
    }

private:
    HRESULT Container(const xfile::Mesh& source, LPD3DXMESHCONTAINER* slot) {
        MemoryMesh* mesh = nullptr;
        if (const HRESULT hr = MakeMesh(source, options_, device_, &mesh); FAILED(hr)) return hr;

        std::vector<std::string> textureNames;
        std::vector<D3DXMATERIAL> materials;
        // Reserved so the strings never move while pTextureFilename points into them.
        textureNames.reserve(source.materials.size());
        for (const xfile::Material& m : source.materials) {
            D3DXMATERIAL material{};
            material.MatD3D.Diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
            // Specular and emissive alpha are set to 1, and ambient stays zero.
            material.MatD3D.Specular = {m.specular[0], m.specular[1], m.specular[2], 1};
            material.MatD3D.Emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 1};
            material.MatD3D.Power = m.power;
            if (m.textureFile) material.pTextureFilename = textureNames.emplace_back(*m.textureFile).data();
            materials.push_back(material);
        }
        const std::vector<DWORD> adjacency = Adjacency(source.indices);
        const D3DXMESHDATA data{D3DXMESHTYPE_MESH, mesh};
        LPD3DXMESHCONTAINER container = nullptr;
        const HRESULT hr = allocator_->CreateMeshContainer(
            source.name ? source.name->c_str() : nullptr, &data, materials.empty() ? nullptr : materials.data(), nullptr,
            static_cast<DWORD>(materials.size()), adjacency.data(), nullptr, &container);
        // Released whether or not the allocator succeeded; the mesh outlives this only if the
        // allocator took a reference.
        mesh->Release();
        if (FAILED(hr)) return hr;
        *slot = container;
        // A success that returns no container is turned into E_FAIL.
        return container ? D3D_OK : E_FAIL;
    }

    DWORD options_;
    LPDIRECT3DDEVICE9 device_;
    LPD3DXALLOCATEHIERARCHY allocator_;
};

}  // namespace
}  // namespace platform::d3dx9

HRESULT D3DXLoadMeshHierarchyFromXInMemory(LPCVOID memory, DWORD sizeOfMemory, DWORD meshOptions,
                                           LPDIRECT3DDEVICE9 device, LPD3DXALLOCATEHIERARCHY allocator,
                                           LPD3DXLOADUSERDATA, LPD3DXFRAME* frameHierarchy,
                                           LPD3DXANIMATIONCONTROLLER* animationController) {
    // Cleared first, because no animation is ever built.
    if (animationController) *animationController = nullptr;
    if (!memory || !device || !allocator || !frameHierarchy) return D3DERR_INVALIDCALL;
    *frameHierarchy = nullptr;
    platform::xfile::Scene scene;
    std::string error;
    // The reader's error text is dropped, and the caller sees only E_FAIL.
    if (!platform::xfile::ReadScene(memory, sizeOfMemory, scene, error)) return E_FAIL;
    // A file with neither frames nor loose meshes counts as failure.
    if (scene.frames.empty() && scene.meshes.empty()) return E_FAIL;

    platform::d3dx9::Builder builder(meshOptions, device, allocator);
    LPD3DXFRAME root = nullptr;
    LPD3DXFRAME* slot = &root;
    HRESULT hr = D3D_OK;
    for (const platform::xfile::Frame& frame : scene.frames) {
        if (FAILED(hr = builder.Frame(frame.name, frame.matrix, frame.meshes, frame.children, slot))) break;
        // Top-level frames are chained as siblings after the root.
        slot = &(*slot)->pFrameSibling;
    }
    // Meshes outside any frame get an unnamed frame of their own.
    if (SUCCEEDED(hr) && !scene.meshes.empty())
        hr = builder.Frame(std::nullopt, platform::xfile::Frame{}.matrix, scene.meshes, {}, slot);
    if (FAILED(hr)) {
        // Every frame was linked as it was made, so the partial tree is torn down whole.
        if (root) D3DXFrameDestroy(root, allocator);
        return hr;
    }
    *frameHierarchy = root;
    return D3D_OK;
}

HRESULT D3DXFrameDestroy(LPD3DXFRAME frame, LPD3DXALLOCATEHIERARCHY allocator) {
    if (!frame || !allocator) return D3DERR_INVALIDCALL;
    // Siblings in a loop, children by recursion: the depth is that of the file's nesting.
    while (frame) {
        // Saved before DestroyFrame frees this frame.
        LPD3DXFRAME next = frame->pFrameSibling;
        // Children and containers go before their frame, whose links are read to reach them.
        if (frame->pFrameFirstChild) D3DXFrameDestroy(frame->pFrameFirstChild, allocator);
        for (LPD3DXMESHCONTAINER c = frame->pMeshContainer; c;) {
            LPD3DXMESHCONTAINER following = c->pNextMeshContainer;
            allocator->DestroyMeshContainer(c);
            c = following;
        }
        allocator->DestroyFrame(frame);
        frame = next;
    }
    return D3D_OK;
}
