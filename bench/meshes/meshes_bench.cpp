// Start-up cost of the mesh pack: the 90 files inflated and parsed, their hierarchies built, the
// seven sets' buffers made and their joints looked up, as the device resources are created.
#include <benchmark/benchmark.h>

#include "d3dx9/xfile_reader.h"
#include "mesh_pack_files.h"
#include "platform/windows.h"

namespace {

IDirect3DDevice9* Device() {
    static IDirect3DDevice9* device = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "MeshesBench";
        RegisterClassA(&wc);
        HWND window = CreateWindowExA(0, "MeshesBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.hDeviceWindow = window;
        p.Windowed = TRUE;
        IDirect3DDevice9* created = nullptr;
        if (d3d) d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &created);
        return created;
    }();
    return device;
}

const mesh_pack::Pack& Pack() {
    static const mesh_pack::Pack pack = [] {
        mesh_pack::Pack p;
        std::string error;
        mesh_pack::LoadPack(p, error);
        return p;
    }();
    return pack;
}

// Everything the device resources do with the pack.
void LoadWholePack(benchmark::State& state) {
    IDirect3DDevice9* device = Device();
    if (!device) return state.SkipWithError("no Direct3D device");
    for (auto _ : state) {
        mesh_pack::Sets sets = mesh_pack::LoadSets(Pack(), device);
        benchmark::DoNotOptimize(sets.Bell().keyframeJoints);
    }
}
BENCHMARK(LoadWholePack)->Unit(benchmark::kMillisecond);

// The reader's share: inflating and parsing the 90 files.
void ReadWholePack(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& group : Pack().groups)
            for (auto file : group) {
                platform::xfile::Scene scene;
                std::string error;
                benchmark::DoNotOptimize(platform::xfile::ReadScene(file.data(), file.size(), scene, error));
            }
}
BENCHMARK(ReadWholePack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
