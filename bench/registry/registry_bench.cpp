// The settings store on files far larger than the application's own: parsing a 100,000-key file
// (as text, and as the first open of the file), the application's LoadSettings against a
// 10,000-key file once it has been parsed, and one write to that file (lock, read again, write,
// fsync, rename). Medians of the timed iterations.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/saver_app.h"
#include "platform/testing/registry.h"
#include "platform/winreg.h"
#include "registry/registry_text.h"

namespace {

namespace fs = std::filesystem;

// `keys` keys of one value each around the application's own key, about 55 bytes a key.
std::string ManyKeys(int keys) {
    std::string text = "[Software\\Quarnel\\Oceliva]\n\"Glow\"=dword:00000001\n\"Num\"=dword:00000008\n";
    char line[128];
    for (int i = 0; i < keys; ++i) {
        std::snprintf(line, sizeof line, "\n[Software\\Maker %d\\Product\\Key %05d]\n\"Value\"=dword:%08x\n", i % 97, i, i);
        text += line;
    }
    return text;
}

std::string ManyValues(int values) {
    std::string text = "[Software\\Maker\\Product]\n";
    char line[64];
    for (int i = 0; i < values; ++i) {
        std::snprintf(line, sizeof line, "\"Value %d\"=dword:%08x\n", i, i);
        text += line;
    }
    return text;
}

// A registry folder of its own for one benchmark, holding `text` as the user's file.
class Store {
public:
    explicit Store(const std::string& text) {
        folder_ = fs::temp_directory_path() / ("oceliva-registry-bench-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        platform::testing::SetRegistryDirectory(folder_.string());
        file_ = platform::testing::RegistryFile(HKEY_CURRENT_USER);
        std::ofstream(file_, std::ios::binary) << text;
    }
    ~Store() { fs::remove_all(folder_); }
    const std::string& file() const { return file_; }

private:
    fs::path folder_;
    std::string file_;
};

template <typename Step>
void Timed(benchmark::State& state, Step step) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
}

void ParseText(benchmark::State& state, std::string text) {
    Timed(state, [&] {
        platform::registry::RegistryText registry;
        std::string error;
        if (!platform::registry::ParseRegistryText(text, &registry, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(registry);
    });
}

void ParseHundredThousandKeys(benchmark::State& state) { ParseText(state, ManyKeys(100000)); }
void ParseSixThousandValuesInOneKey(benchmark::State& state) { ParseText(state, ManyValues(6000)); }

// The file changes on disk before every open (a new ctime), so each one reads and parses it.
void FirstOpenOfHundredThousandKeys(benchmark::State& state) {
    Store store(ManyKeys(100000));
    Timed(state, [&] {
        utimensat(AT_FDCWD, store.file().c_str(), nullptr, 0);
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Maker 89\\Product\\Key 99999", 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            state.SkipWithError("the key is not found");
        RegCloseKey(key);
    });
}

void LoadSettingsFromTenThousandKeys(benchmark::State& state) {
    Store store(ManyKeys(10000));
    SaverApp app;
    app.LoadSettings();  // the first parse
    Timed(state, [&] {
        if (app.LoadSettings() != ERROR_SUCCESS) state.SkipWithError("LoadSettings failed");
    });
    state.counters["jellyfish"] = app.settings.jellyfishCount;
}

void WriteToTenThousandKeys(benchmark::State& state) {
    Store store(ManyKeys(10000));
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quarnel\\Oceliva", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    DWORD glow = 0;
    Timed(state, [&] {
        glow ^= 1;
        if (RegSetValueExA(key, "Glow", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&glow), sizeof glow) !=
            ERROR_SUCCESS)
            state.SkipWithError("the write failed");
    });
    RegCloseKey(key);
}

}  // namespace

BENCHMARK(ParseHundredThousandKeys)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(ParseSixThousandValuesInOneKey)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(FirstOpenOfHundredThousandKeys)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(LoadSettingsFromTenThousandKeys)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(WriteToTenThousandKeys)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_MAIN();
