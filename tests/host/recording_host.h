#pragma once
// A test owner of the host: records each call of the owner's operations (the device-bound ones
// with the selected unit) and answers with a result the test chose.
#include <map>
#include <string>
#include <vector>

#include "host/saver_host.h"

class RecordingHost : public SaverHost {
public:
    std::vector<std::string> calls;
    std::map<std::string, HRESULT> results;  // by operation name; S_OK when absent
    // Answers AcceptDeviceBehavior: every behaviour whose flags are listed here is refused.
    std::vector<DWORD> refusedBehaviors;

    ~RecordingHost() = default;

    INT_PTR ShowSettings() override {
        calls.push_back("ShowSettings");
        return 0;
    }
    HRESULT LoadSettings() override { return Record("LoadSettings"); }
    HRESULT RegisterSoftwareRenderer() override { return Record("RegisterSoftwareRenderer"); }
    HRESULT AcceptDeviceBehavior(D3DCAPS9*, DWORD behavior, D3DFORMAT) override {
        for (DWORD refused : refusedBehaviors)
            if (refused == behavior) return E_FAIL;
        return S_OK;
    }
    HRESULT AcceptCreatedDevice(IDirect3DDevice9*) override { return Record("AcceptCreatedDevice"); }
    HRESULT InitScene() override { return Record("InitScene"); }
    HRESULT CreateDeviceResources() override { return RecordOnUnit("CreateDeviceResources"); }
    HRESULT RestoreDeviceResources() override { return RecordOnUnit("RestoreDeviceResources"); }
    HRESULT AdvanceScene() override { return Record("AdvanceScene"); }
    HRESULT RenderScene() override { return RecordOnUnit("RenderScene"); }
    HRESULT OnDeviceLost() override { return RecordOnUnit("OnDeviceLost"); }
    HRESULT DestroyDeviceResources() override { return RecordOnUnit("DestroyDeviceResources"); }
    HRESULT ShutdownScene() override { return Record("ShutdownScene"); }

    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

private:
    HRESULT Record(const std::string& name) {
        calls.push_back(name);
        auto found = results.find(name);
        return found == results.end() ? S_OK : found->second;
    }
    HRESULT RecordOnUnit(const std::string& name) {
        Record(name + " " + std::to_string(currentUnit));
        auto found = results.find(name);
        return found == results.end() ? S_OK : found->second;
    }
};
