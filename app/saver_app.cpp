/*
 * Sets up the screen-saver application and the scene objects it owns. The constructor fills in
 * window sizes and system metrics and makes this object appInstance. InitScene settles the
 * back-buffer size, then builds the particle system with its force fields, the flock population
 * and the jellyfish. The same Create helpers run again from CreateDeviceResources after
 * DestroyDeviceResources, and SetJellyfishCount adds or drops animals while a device exists.
 * WireBody and PlaceCamera hand each body the shared device objects and the camera.
 */
#include "app/saver_app.h"

#include <cstring>

#include "app/app_constants.h"
#include "scene/radial_force.h"
#include "scene/uniform_force.h"
#include "scene/vortex_force.h"
#include "steering/flock.h"
#include "steering/random.h"

SaverApp* appInstance = nullptr;

namespace {

// Asks first with the extended structure and falls back to the plain size when that call fails; a
// platform that answers neither counts as not Win9x. Both structures begin with the same fields,
// so dwPlatformId is read the same way in either case.
bool ReportsWin9x() {
    OSVERSIONINFOEXA extended{};
    extended.dwOSVersionInfoSize = sizeof extended;
    OSVERSIONINFOA* info = reinterpret_cast<OSVERSIONINFOA*>(&extended);
    if (!GetVersionExA(info)) {
        info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(info)) return false;
    }
    return info->dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

}  // namespace

SaverApp::SaverApp() {
    allowReference = 0;
    useDepthBuffer = 1;
    oneScreenOnly = 1;
    // Copies at most one byte less than the buffer and then terminates it, so a longer path is cut
    // short rather than left unterminated.
    std::strncpy(registryPath, app::kRegistryPath, sizeof registryPath - 1);
    registryPath[sizeof registryPath - 1] = '\0';

    // The test window's client area, 320 by 240 at (100, 100), grown to the outer size its style
    // needs.
    windowedRect = app::kTestWindowClient;
    AdjustWindowRect(&windowedRect, windowedStyle, FALSE);
    minWindowWidth = static_cast<UINT>(GetSystemMetrics(SM_CXMIN));
    // Three quarters of the minimum width plus a caption: a minimum width of 136 and a caption of
    // 23 give 102 + 23 = 125.
    minWindowHeight = static_cast<UINT>(static_cast<UINT>(GetSystemMetrics(SM_CXMIN)) * 0.75 +
                                        static_cast<UINT>(GetSystemMetrics(SM_CYCAPTION)));
    const int metrics[5] = {SM_CYCAPTION, SM_CXBORDER, SM_CYBORDER, SM_CXDLGFRAME, SM_CYDLGFRAME};
    for (int i = 0; i < 5; ++i) systemMetrics[i] = GetSystemMetrics(metrics[i]);
    D3DXMatrixIdentity(&sceneView);
    D3DXMatrixIdentity(&sceneProjection);
    platformIsWin9x = ReportsWin9x();
    appInstance = this;
    CoInitialize(nullptr);
}

// The scene objects normally die in DestroyDeviceResources; a run that failed before it leaves
// them here.
SaverApp::~SaverApp() {
    // The same release as a device teardown; since it nulls and resets as it goes, running after
    // one adds nothing.
    DestroyDeviceResources();
    if (appInstance == this) appInstance = nullptr;
}

HRESULT SaverApp::InitScene() {
    paintBlack = 0;

    // Adapter 0's preferred mode is used when an adapter was listed. A zero format, width or
    // height falls back to the desktop format and the primary screen's size.
    const AdapterSlot* adapter = adapterCount > 0 ? adapters[0] : nullptr;
    if (adapter) {
        desktopFormat = adapter->desktopMode.Format;
        savedBackBufferFormat = adapter->preferredFormat;
        savedBackBufferWidth = adapter->preferredWidth;
        savedBackBufferHeight = adapter->preferredHeight;
    }
    if (!savedBackBufferFormat || !savedBackBufferWidth || !savedBackBufferHeight) {
        savedBackBufferFormat = desktopFormat;
        savedBackBufferWidth = static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN));
        savedBackBufferHeight = static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN));
    }
    fullScreenRect.right = fullScreenRect.left + static_cast<LONG>(savedBackBufferWidth);
    fullScreenRect.bottom = fullScreenRect.top + static_cast<LONG>(savedBackBufferHeight);

    CreateParticleSystem();
    globalFlock.SetPopulation(static_cast<int32_t>(settings.jellyfishCount));
    CreateAnimals();
    return S_OK;
}

void SaverApp::CreateParticleSystem() {
    particles = std::make_unique<ParticleSystem>(settings.particleCount, app::kParticleRadius);
    particles->SetCentre(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    CreateForceFields();
    // Seeded after the fields, from the tick count.
    steering::srand(GetTickCount());
}

// Each field goes to the front of the list, so SumAt adds them from the last made to the first.
void SaverApp::CreateForceFields() {
    auto vortex = [](float x, float y, float strength) {
        auto field = std::make_unique<VortexForce>();
        field->SetAxisPoint(D3DXVECTOR3(x, y, 0.0f));
        field->SetStrength(strength);
        return field;
    };
    auto uniform = std::make_unique<UniformForce>();
    uniform->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    auto radial = std::make_unique<RadialForce>();
    radial->SetCentre(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    radial->SetStrength(0.1f);

    // The order fixes the indices AdvanceScene casts by: 0, 1, 3 and 4 are vortices, 2 is the
    // upward uniform field and 5 the radial one.
    std::unique_ptr<ForceField> fields[app::kForceFields] = {
        vortex(-20.0f, 0.0f, 0.125f), vortex(20.0f, 0.0f, -0.075f), std::move(uniform),
        vortex(0.0f, -20.0f, -0.1375f), vortex(0.0f, 15.0f, 0.125f), std::move(radial)};
    for (UINT i = 0; i < app::kForceFields; ++i) {
        // The raw pointer is taken before the move hands ownership to the force list.
        forceFields[i] = fields[i].get();
        particles->Forces().PushFront(std::move(fields[i]));
    }
}

void SaverApp::CreateAnimals() {
    // Appends rather than replaces; DestroyDeviceResources empties the list before
    // CreateDeviceResources calls this again.
    for (uint32_t i = 0; i < settings.jellyfishCount; ++i) jellyfish.push_back(std::make_unique<Jellyfish>());
    bellMeshes = std::make_unique<KeyframeMeshSet>(10, body::kBellJoints, body::kBellDirections);
    innerBellMeshes = std::make_unique<KeyframeMeshSet>(10, body::kInnerJoints, body::kInnerDirections);
    // Rim and strip sets have no joints.
    rimMeshes = std::make_unique<KeyframeMeshSet>(10, 0, 0);
    for (auto& strip : stripMeshes) strip = std::make_unique<KeyframeMeshSet>(10, 0, 0);
}

// May run more than once: the host shuts down from more than one path.
HRESULT SaverApp::ShutdownScene() {
    globalFlock.Clear();
    return S_OK;
}

// Every mover starts afresh, also those of the jellyfish that stay.
void SaverApp::SetJellyfishCount(int32_t oldCount, int32_t newCount) {
    if (!device || !particles) return;
    globalFlock.Clear();
    globalFlock.SetPopulation(newCount);
    // A negative count gives no jellyfish, and equal counts change nothing.
    const size_t target = newCount > 0 ? static_cast<size_t>(newCount) : 0;
    if (newCount > oldCount) {
        steering::srand(GetTickCount());
        // New animals appear while a device exists, so each is wired and given the camera at once.
        // Clearing sceneAdvanced keeps any of them from being drawn before its first step.
        while (jellyfish.size() < target) {
            auto animal = std::make_unique<Jellyfish>();
            WireBody(*animal);
            PlaceCamera(*animal->body);
            jellyfish.push_back(std::move(animal));
            sceneAdvanced = false;
        }
    } else {
        while (jellyfish.size() > target) jellyfish.pop_back();
    }
}

// A body is wired once: a second wiring only refreshes the borrowed device objects.
void SaverApp::WireBody(Jellyfish& animal) {
    JellyBody& body = *animal.body;
    const bool wired = body.IsWired();
    // Seven mesh sets in a fixed order: bell, inner bell, rim and the four strips.
    if (!wired) {
        body.AddMeshSet(bellMeshes.get(), 0);
        body.AddMeshSet(innerBellMeshes.get(), 0);
        body.AddMeshSet(rimMeshes.get(), 1);
        for (auto& strip : stripMeshes) body.AddMeshSet(strip.get(), 1);
    }
    // The tentacle vertex buffer is made on every wiring, as happens after each device creation.
    animal.thinTentacles[0]->CreateVertexBuffer(device);
    body.bellDeclaration = bellDeclaration;
    body.tentacleDeclaration = tentacleDeclaration;
    body.bodyEffect = bodyEffect;
    body.tentacleEffect = tentacleEffect;
    body.tentacleTexture = tentacleTexture;
    if (!wired) {
        // One texture per mesh set, in the order the sets were added: both bell sets use the bell
        // image and all four strips use the strip image.
        for (IDirect3DTexture9* texture : {bellTexture, bellTexture, rimTexture, stripTexture, stripTexture,
                                           stripTexture, stripTexture})
            body.AddTexture(texture);
    }
}

void SaverApp::PlaceCamera(JellyBody& body) const {
    // The body gets copies, so any change to the camera or sprite scale reaches it only when this
    // runs again, as RestoreDeviceResources does.
    body.scale = spriteScale;
    body.view = sceneView;
    body.projection = sceneProjection;
    // View times projection, the same product the particle system gets.
    D3DXMatrixMultiply(&body.viewProj, &sceneView, &sceneProjection);
    body.eye = eyePosition;
}
