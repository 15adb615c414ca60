#pragma once
// The screen-saver application: the host's overridable operations filled in with the jellyfish
// scene. It owns every scene object and every device resource of the scene.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/scene_settings.h"
#include "host/saver_host.h"
#include "platform/d3dx9.h"
#include "scene/force_field.h"
#include "scene/jellyfish.h"
#include "scene/keyframe_mesh_set.h"
#include "scene/particle_system.h"

class SaverApp;

// The one application object, for the settings page.
extern SaverApp* appInstance;

struct DisplayPreference {
    UINT width;
    UINT height;
    D3DFORMAT format;
};

class SaverApp : public SaverHost {
public:
    SaverApp();
    ~SaverApp();
    SaverApp(const SaverApp&) = delete;
    SaverApp& operator=(const SaverApp&) = delete;

    // The settings sheet, in configure mode; its result.
    INT_PTR ShowSettings() override;
    // The settings page's message handling, as a dialog procedure answers.
    INT_PTR HandleSettingsPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

    // Scene settings in the registry.
    HRESULT LoadSettings() override;
    void ReadSceneOptions(HKEY key);
    void ReadLightAndParticleCount(HKEY key);
    void WriteSettings();
    void SaveScreenSettings();

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    HRESULT InitScene() override;
    HRESULT CreateDeviceResources() override;
    HRESULT RestoreDeviceResources() override;
    HRESULT AdvanceScene() override;
    HRESULT RenderScene() override;
    HRESULT OnDeviceLost() override;
    HRESULT DestroyDeviceResources() override;
    HRESULT ShutdownScene() override;
    // The test window's back buffer follows its client size.
    virtual HRESULT ResizeDevice();

    void SetJellyfishCount(int32_t oldCount, int32_t newCount);
    void DrawOverlayText();
    HRESULT ToggleWindowed();

    DisplayPreference newDisplayPreference{};
    RECT windowedRect;
    RECT fullScreenRect{0, 0, 0, 0};
    D3DFORMAT desktopFormat = D3DFMT_UNKNOWN;
    D3DFORMAT savedBackBufferFormat = D3DFMT_UNKNOWN;
    UINT savedBackBufferWidth = 0;
    UINT savedBackBufferHeight = 0;
    BYTE displayPreferenceChanged = 0;
    BYTE switchedForSettings = 0;
    ID3DXFont* overlayFont = nullptr;
    UINT minWindowWidth;
    UINT minWindowHeight;
    // Forced on every position change only once WM_CREATE has stored them.
    RECT acceptedWindowRect{0, 0, 0, 0};
    RECT pendingWindowRect{0, 0, 0, 0};
    BYTE windowRectsSet = 0;
    BYTE sizeMoveActive = 0;
    INT systemMetrics[5];
    BYTE firstOutline = 1;
    BYTE acceptNextPosition = 0;
    D3DXMATRIX sceneView;
    D3DXMATRIX sceneProjection;
    D3DXVECTOR4 eyePosition{0.0f, 0.0f, 0.0f, 1.0f};
    IDirect3DTexture9* tentacleTexture = nullptr;
    IDirect3DTexture9* bellTexture = nullptr;
    IDirect3DTexture9* stripTexture = nullptr;
    IDirect3DTexture9* rimTexture = nullptr;
    IDirect3DVertexDeclaration9* tentacleDeclaration = nullptr;
    IDirect3DVertexDeclaration9* bellDeclaration = nullptr;
    ID3DXEffect* particleEffect = nullptr;
    ID3DXEffect* bodyEffect = nullptr;
    ID3DXEffect* tentacleEffect = nullptr;
    // Element i is driven by boid i of globalFlock.
    std::vector<std::unique_ptr<Jellyfish>> jellyfish;
    std::unique_ptr<KeyframeMeshSet> bellMeshes;
    std::unique_ptr<KeyframeMeshSet> innerBellMeshes;
    std::unique_ptr<KeyframeMeshSet> rimMeshes;
    std::unique_ptr<KeyframeMeshSet> stripMeshes[4];
    std::unique_ptr<ParticleSystem> particles;
    // Borrowed from the particle system's force list; null while it does not exist.
    ForceField* forceFields[6] = {};
    SaverSettings settings;
    uint32_t particleCountBeforeSettings = 8000;
    float spriteScale = 1.0f;
    BYTE paintBlack = 1;
    // Set by AdvanceScene, cleared wherever bodies or particles are made: until their first step
    // they have no vertices to draw.
    bool sceneAdvanced = false;
    BYTE showFrameRate = 0;
    BYTE alwaysOnTop = 0;
    BYTE systemMenuExtended = 0;
    BYTE showHelp = 0;
    // The application's own reading of the platform; the host keeps its own for the password.
    BYTE platformIsWin9x;

private:
    // The scene objects of InitScene, made again when a device is created anew: the particle
    // system with its fields and the seeding, then the jellyfish and the empty mesh sets.
    void CreateParticleSystem();
    void CreateForceFields();
    void CreateAnimals();
    void CheckShaderSupport();
    HRESULT LoadMeshKeyframes();
    void WireBody(Jellyfish& animal);
    void PlaceCamera(JellyBody& body) const;

    // Window procedure parts.
    void Pause();
    void Resume();
    void RunCommand(WORD command);
    void RunSettingsCommand();
    void ToggleAlwaysOnTop();
    void Paint(HWND window);
    void ForceWindowPosition(WINDOWPOS* position);
    void TrackSizing(WPARAM edge, const RECT& drag);
    void DrawOutline(const RECT& previous);
    void EndDrag();
    void ExtendSystemMenu(HWND window);
};
