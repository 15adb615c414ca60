// Writes the mesh pack: meshgen <out dir> gives mesh_index.bin, mesh_pack.bin and, for seeding
// the reader's fuzzer, every file on its own in files/.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pack.h"
#include "pulse.h"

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
    const meshgen::Pack pack = meshgen::BuildPack();
    bool ok = Write(dir / "mesh_index.bin", pack.index) && Write(dir / "mesh_pack.bin", pack.data);
    for (std::size_t i = 0; i < pack.files.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "group%zu_key%zu.x", i / meshgen::kKeyframes, i % meshgen::kKeyframes);
        ok = ok && Write(dir / "files" / name, pack.files[i]);
    }
    if (!ok) {
        std::fprintf(stderr, "meshgen: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
