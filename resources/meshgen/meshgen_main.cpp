// Writes the mesh pack: meshgen <out dir> gives mesh_index.bin, mesh_pack.bin and, for seeding
// the reader's fuzzer, every file on its own in files/ (with each group's first keyframe also in
// the plain binary format, whose mutations reach the token parser more often).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "pack.h"
#include "pulse.h"
#include "xfile_writer.h"

namespace {

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: meshgen <output folder>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "files");
    meshgen::Pack pack;
    try {
        pack = meshgen::BuildPack();
    } catch (const std::exception& e) {  // the compressor failed: no pack to write
        std::fprintf(stderr, "meshgen: %s\n", e.what());
        return 1;
    }
    bool ok = Write(dir / "mesh_index.bin", pack.index) && Write(dir / "mesh_pack.bin", pack.data);
    for (std::size_t i = 0; i < pack.files.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "group%zu_key%zu.x", i / meshgen::kKeyframes, i % meshgen::kKeyframes);
        ok = ok && Write(dir / "files" / name, pack.files[i]);
    }
    for (int g = 0; g < meshgen::kGroups; ++g) {
        const std::string name = "group" + std::to_string(g) + "_plain.x";
        ok = ok && Write(dir / "files" / name, meshgen::Uncompressed(meshgen::WriteTokenStream(meshgen::KeyframeFile(g, 0))));
    }
    if (!ok) {
        std::fprintf(stderr, "meshgen: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
