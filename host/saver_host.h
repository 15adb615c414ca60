#pragma once
// The screen-saver host: run mode, monitors, windows, devices and the render loop. It knows
// nothing of the scene and drives its owner only through the overridable operations below.
#include "host/adapter_slot.h"
#include "host/host_constants.h"
#include "host/monitor_slot.h"
#include "host/output_unit.h"
#include "host/saver_error.h"
#include "host/saver_mode.h"
#include "platform/d3d9.h"
#include "platform/windows.h"

class SaverHost;

// The single host of the process, for the window and dialog procedures.
extern SaverHost* hostInstance;
// The program's module handle, stored by the entry point.
extern HINSTANCE moduleInstance;

// Window procedure of "SaverHostWndClass": hands every message to the host's HandleMessage.
LRESULT CALLBACK ForwardWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

using VerifyPasswordProc = BOOL(WINAPI*)(HWND);

class SaverHost {
public:
    SaverHost();

    // The overridable operations, in slot order.
    virtual HRESULT Initialize(HINSTANCE instance);
    virtual int Run();
    virtual INT_PTR ShowSettings() { return 0; }
    virtual HRESULT LoadSettings() { return S_OK; }
    virtual void PaintErrorBox(HWND window, HDC dc);
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void RefreshDeviceText();
    virtual void RefreshFrameRateText();
    virtual BOOL GetErrorText(HRESULT code, char* buffer, int capacity);
    virtual void OnUnitSelected(UINT /*unit*/) {}
    virtual HRESULT RegisterSoftwareRenderer() { return S_OK; }
    virtual HRESULT AcceptDeviceBehavior(D3DCAPS9* /*caps*/, DWORD /*behavior*/, D3DFORMAT /*backBuffer*/) {
        return S_OK;
    }
    virtual HRESULT AcceptCreatedDevice(IDirect3DDevice9* /*device*/) { return S_OK; }
    virtual HRESULT InitScene() { return S_OK; }
    virtual HRESULT CreateDeviceResources() { return S_OK; }
    virtual HRESULT RestoreDeviceResources() { return S_OK; }
    virtual HRESULT AdvanceScene() { return S_OK; }
    virtual HRESULT RenderScene() { return S_OK; }
    virtual HRESULT OnDeviceLost() { return S_OK; }
    virtual HRESULT DestroyDeviceResources() { return S_OK; }
    virtual HRESULT ShutdownScene() { return S_OK; }

    // Run modes, start-up and error texts.
    SaverMode ParseCommandLine(const char* commandLine);
    void ChangePassword();
    HRESULT ShowError(HRESULT code);

    // The loop and its frames.
    HRESULT RunMessageLoop();
    HRESULT RenderFrame();
    void SelectUnit(UINT unit);
    void ReleaseAllDevices();
    void Interrupt();
    void Shutdown();

    // Monitors, windows and the error box.
    void EnumerateMonitors();
    HRESULT CreateSaverWindows();
    void AnimateErrorBox();

    // Adapters and devices.
    HRESULT BuildDeviceList();
    bool ChooseDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT* depthStencil);
    HRESULT CheckWindowedFormat(UINT adapter, BackBufferChoice* choice);
    HRESULT CreateOutputUnits();
    bool FindBestAdapter(INT* adapter);
    HRESULT CreateFullScreenUnit(OutputUnit* unit);
    bool StepDownDisplayMode(DeviceTypeSlot* type);
    HRESULT CreateWindowedUnit(OutputUnit* unit);

    // Per-monitor settings under the application's key.
    void ReadScreenSettings(HKEY key);
    void WriteScreenSettings(HKEY key);
    // The display-settings dialog: 200 when there are fewer than 2 adapters or oneScreenOnly is
    // set, else 201. IDOK, IDCANCEL, or -1 when the dialog cannot be made.
    INT_PTR RunDisplayDialog(HWND parent);
    // TRUE for WM_INITDIALOG, WM_COMMAND and WM_NOTIFY, FALSE for every other message.
    INT_PTR HandleDisplayDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // Fills every control from the current monitor's adapter.
    void RefreshDisplayDialog(HWND dialog);

    SaverMode mode;
    BOOL allScreensSame;
    HWND mainWindow;
    HWND parentWindow;
    HINSTANCE instance;
    BOOL previewWaiting;
    INT mouseMoveCount;
    BOOL isWin9x;
    HMODULE passwordLibrary;
    VerifyPasswordProc verifyPassword;
    BOOL checkingPassword;
    BOOL windowed;
    BOOL errorMode;
    HRESULT errorCode;
    char errorText[ErrorBox::kTextCapacity];
    MonitorSlot monitors[HostLimits::kMonitors];
    UINT monitorCount;
    OutputUnit units[HostLimits::kUnits];
    UINT unitCount;
    UINT currentUnit;
    AdapterSlot* adapters[HostLimits::kAdapters];
    UINT adapterCount;
    IDirect3D9* direct3D;
    IDirect3DDevice9* device;  // the selected unit's, no reference of its own
    RECT renderRect;
    RECT deviceRect;
    D3DSURFACE_DESC backBufferDesc;
    char windowTitle[200];
    BOOL allowReference;
    BOOL useDepthBuffer;
    BOOL multithreaded;
    BOOL oneScreenOnly;
    char registryPath[200];
    UINT minDepthBits;
    UINT minStencilBits;
    D3DSWAPEFFECT fullScreenSwapEffect;
    D3DSWAPEFFECT windowedSwapEffect;
    float appTime;
    float elapsedTime;
    float framesPerSecond;
    char deviceText[90];
    char frameText[100];
    char formatNameScratch[100];
    BYTE active;
    DWORD windowedStyle;
    DWORD fullScreenStyle;

protected:
    // Frees what Run would have freed, so a host that never ran leaks nothing.
    ~SaverHost();

private:
    void EnterErrorMode(HRESULT code);
    void ReleaseUnit(UINT unit);
    void CreateUnitResources(UINT unit);
    bool HasSaverWindow() const;
    void PreviewStartupWait();
    void ArmPasswordCheck();
    bool PasswordAccepted();
    bool FindBehavior(D3DCAPS9* caps, D3DFORMAT backBuffer, DWORD* behavior);
    void RememberWorkingMode(AdapterSlot* adapter, const D3DPRESENT_PARAMETERS& params);

    // Kept from call to call.
    LONG lastMouseX = -1, lastMouseY = -1;  // last mouse position seen by any saver window
    DWORD errorBoxLastTick = 0;
    UINT frameCount = 0;
    double lastFrameRateUpdate = 0.0;
};
