/*
 * Runs the saver host's life. Construction registers the global host, Initialize prepares
 * everything for the mode taken from the command line, Run carries that mode out and frees the
 * adapters and Direct3D, and the destructor releases whatever is left. Initialize returns failure
 * only when the program cannot go on at all. Later setup failures put the host into error mode and
 * still return S_OK, so Run goes ahead and reports the stored errorCode.
 */
#include <cstring>

#include "host/saver_host.h"
#include "host/system_module.h"

// Set by the constructor and cleared by the destructor of the same host;
// ForwardDisplayDialogMessage reaches the host through it.
SaverHost* hostInstance = nullptr;
HINSTANCE moduleInstance = nullptr;

SaverHost::SaverHost()
    : mode(SaverMode::Configure),
      allScreensSame(0),
      mainWindow(nullptr),
      parentWindow(nullptr),
      instance(nullptr),
      previewWaiting(0),
      mouseMoveCount(0),
      isWin9x(0),
      passwordLibrary(nullptr),
      verifyPassword(nullptr),
      checkingPassword(0),
      windowed(0),
      errorMode(0),
      errorCode(S_OK),
      errorText{},
      monitors{},
      monitorCount(0),
      units{},
      unitCount(0),
      currentUnit(0),
      adapters{},
      adapterCount(0),
      direct3D(nullptr),
      device(nullptr),
      renderRect{},
      deviceRect{},
      backBufferDesc{},
      windowTitle{},
      allowReference(0),
      useDepthBuffer(0),
      multithreaded(0),
      oneScreenOnly(0),
      registryPath{},
      minDepthBits(16),
      minStencilBits(0),
      fullScreenSwapEffect(D3DSWAPEFFECT_DISCARD),
      windowedSwapEffect(D3DSWAPEFFECT_COPY),
      appTime(0.0f),
      elapsedTime(0.0f),
      framesPerSecond(0.0f),
      deviceText{},
      frameText{},
      formatNameScratch{},
      active(1),
      windowedStyle(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX),
      fullScreenStyle(WS_POPUP | WS_VISIBLE) {
    std::strcpy(windowTitle, HostNames::kDefaultTitle);
    hostInstance = this;
}

SaverHost::~SaverHost() {
    // Bounded by both the count and the array size. Run has already zeroed adapterCount after
    // deleting the adapters, so they are not freed twice.
    for (UINT i = 0; i < unitCount && i < HostLimits::kUnits; ++i) {
        if (units[i].device) units[i].device->Release();
    }
    for (UINT i = 0; i < adapterCount && i < HostLimits::kAdapters; ++i) delete adapters[i];
    if (direct3D) direct3D->Release();
    if (hostInstance == this) hostInstance = nullptr;
}

void SaverHost::EnterErrorMode(HRESULT code) {
    errorMode = 1;
    errorCode = code;
}

bool SaverHost::HasSaverWindow() const { return mainWindow != nullptr && IsWindow(mainWindow); }

HRESULT SaverHost::Initialize(HINSTANCE programInstance) {
    // Idle priority lets any other work on the machine run first.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    instance = programInstance;
    mode = ParseCommandLine(GetCommandLineA());

    if (mode == SaverMode::FullScreen || mode == SaverMode::Test || mode == SaverMode::ChangePassword) {
        // Never closed: the event marks this copy as running until it ends.
        SetLastError(ERROR_SUCCESS);
        CreateEventA(nullptr, FALSE, FALSE, HostNames::kInstanceEvent);
        // Another copy is already running in one of these modes.
        if (GetLastError() == ERROR_ALREADY_EXISTS) return E_FAIL;
    }

    EnumerateMonitors();

    if (mode == SaverMode::Preview || mode == SaverMode::FullScreen || mode == SaverMode::Test) {
        const HRESULT windows = CreateSaverWindows();
        // A window failure is only recorded here; the window check below decides whether to stop.
        if (FAILED(windows)) EnterErrorMode(windows);
        // Without any window nothing could ever end the loop: say why (unless previewing) and stop.
        if (!HasSaverWindow()) {
            if (mode != SaverMode::Preview) ShowError(errorCode);
            return E_FAIL;
        }
    }

    if (mode == SaverMode::Preview) PreviewStartupWait();

    direct3D = Direct3DCreate9(HostIds::kSdkVersion);
    if (!direct3D) {
        EnterErrorMode(SaverError::NoDirect3D);
        MessageBoxA(mainWindow, HostNames::kNoDirect3DText, HostNames::kNoDirect3DCaption, MB_ICONERROR);
        return E_FAIL;
    }

    const HRESULT software = RegisterSoftwareRenderer();
    if (FAILED(software)) {
        EnterErrorMode(software);
        // Error mode with S_OK means Run still goes on, and Configure shows the stored error
        // instead of the settings.
        return S_OK;
    }
    const HRESULT list = BuildDeviceList();
    if (FAILED(list)) {
        EnterErrorMode(list);
        return S_OK;
    }
    // Settings are loaded only when at least one adapter has hardware or software modes.
    for (UINT i = 0; i < adapterCount; ++i) {
        if (adapters[i]->hasHalModes || adapters[i]->hasSoftwareModes) {
            LoadSettings();
            return S_OK;
        }
    }
    EnterErrorMode(SaverError::NoCompatibleDevices);
    return S_OK;
}

void SaverHost::PreviewStartupWait() {
    previewWaiting = 1;
    PostMessageA(mainWindow, WM_USER, 0, 0);
    MSG message;
    // The wait also ends when the preview window goes away (its parent closed).
    while (previewWaiting && IsWindow(mainWindow)) {
        const BOOL got = GetMessageA(&message, mainWindow, 0, 0);
        if (got == 0) {
            // GetMessageA took WM_QUIT; posting it again leaves it for the later message loop.
            PostQuitMessage(0);
            break;
        }
        // A return of -1 means the call failed.
        if (got == -1) break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int SaverHost::Run() {
    switch (mode) {
        case SaverMode::Configure:
            if (errorMode)
                ShowError(errorCode);
            else
                ShowSettings();
            break;
        case SaverMode::Preview:
        case SaverMode::FullScreen:
        case SaverMode::Test: {
            const HRESULT result = RunMessageLoop();
            if (FAILED(result)) ShowError(result);
            break;
        }
        case SaverMode::ChangePassword:
            ChangePassword();
            break;
    }
    // Adapters and Direct3D are freed here rather than left to the destructor. The pointers are
    // nulled so the destructor skips them.
    for (UINT i = 0; i < adapterCount; ++i) {
        delete adapters[i];
        adapters[i] = nullptr;
    }
    // The count goes too, so nothing reads the freed slots afterwards.
    adapterCount = 0;
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
    }
    return 0;
}

void SaverHost::ChangePassword() {
    using ChangePasswordProc = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
    HMODULE library = LoadSystemModule(HostNames::kPasswordChangeModule);
    if (!library) return;
    auto change = FindExport<ChangePasswordProc>(library, HostNames::kPasswordChangeExport);
    if (change) {
        // The owner is the parent window only while that window still exists.
        HWND owner = (parentWindow && IsWindow(parentWindow)) ? parentWindow : nullptr;
        change(HostNames::kPasswordChangeRegistration, owner, 0, 0);
    }
    // Freed whether or not the export was found.
    FreeLibrary(library);
}
