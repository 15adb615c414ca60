/*
 * Builds, resets and tears down everything the scene draws with on a Direct3D device, taking
 * effects, images and meshes from resources inside the program. CreateDeviceResources first
 * remakes the scene objects if DestroyDeviceResources removed them. It then makes the font, vertex
 * declarations, effects, textures and keyframe meshes, and finally wires each jellyfish body to
 * them. RestoreDeviceResources runs after creation and after every reset: it resets the font and
 * effects, then passes the fixed camera and a sprite scale taken from the back-buffer width to
 * bodies and particles. OnDeviceLost is its counterpart before a reset.
 */
#include <cstdio>
#include <span>

#include "app/app_constants.h"
#include "app/mesh_pack_walk.h"
#include "app/saver_app.h"
#include "scene/tentacle_point_vertex.h"

namespace {

// Looks the resource up in the program's own module. A missing resource, or one that cannot be
// locked, gives an empty span, which every caller turns into E_FAIL. The span points into the
// loaded module's data rather than a copy.
std::span<const uint8_t> ProgramResource(const char* type, WORD id) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!found) return {};
    const void* data = LockResource(LoadResource(module, found));
    if (!data) return {};
    return {static_cast<const uint8_t*>(data), SizeofResource(module, found)};
}

// Nulls the pointer after releasing, so a second call on the same member does nothing;
// DestroyDeviceResources relies on this after a failed creation has already released some objects.
template <typename T>
void ReleaseInterface(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Made anew on every creation: what a previous creation left is released first.
HRESULT CreateEffect(IDirect3DDevice9* device, WORD id, ID3DXEffect** effect) {
    ReleaseInterface(*effect);
    const auto data = ProgramResource(app::kEffectType, id);
    // The old effect is already released at this point, so a missing resource leaves the member
    // null.
    if (data.empty()) return E_FAIL;
    return D3DXCreateEffect(device, data.data(), static_cast<UINT>(data.size()), nullptr, nullptr, 0, nullptr,
                            effect, nullptr);
}

// Made only when missing.
HRESULT CreateTexture(IDirect3DDevice9* device, WORD id, IDirect3DTexture9** texture) {
    if (*texture) return S_OK;
    const auto data = ProgramResource(app::kImageType, id);
    if (data.empty()) return E_FAIL;
    return D3DXCreateTextureFromFileInMemory(device, data.data(), static_cast<UINT>(data.size()), texture);
}

HRESULT CreateDeclaration(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements,
                          IDirect3DVertexDeclaration9** declaration) {
    // Releasing first keeps a repeated creation from dropping the declaration made before it
    // without releasing it.
    ReleaseInterface(*declaration);
    return device->CreateVertexDeclaration(elements, declaration);
}

// Fills keyframeJoints row by row: keyframe k, joint j goes to slot k * jointCount + j and is
// looked up by the name joint<j+1> under that keyframe's root. With 4 joints, keyframe 2's second
// joint is slot 9, named joint2. Sixteen bytes hold "joint", any 32-bit number and the terminator.
void LookUpJoints(KeyframeMeshSet& set) {
    char name[16];
    for (UINT k = 0; k < set.keyframeCount; ++k) {
        for (UINT j = 0; j < set.jointCount; ++j) {
            std::snprintf(name, sizeof name, "joint%u", j + 1);
            set.FindJointTransform(&set.keyframeJoints[k * set.jointCount + j], name, set.jointRoots[k]);
        }
    }
}

}  // namespace

// Drawing needs every object: a creation that misses one releases what it made and fails, so the
// host shows its error box rather than a scene with holes.
HRESULT SaverApp::CreateDeviceResources() {
    // A missing particle system means DestroyDeviceResources ran, and it also emptied the
    // jellyfish and mesh sets. These are made again here and must take a first step before they
    // are drawn.
    if (!particles) {
        CreateParticleSystem();
        CreateAnimals();
        sceneAdvanced = false;
    }
    // Only reports: a missing shader version shows a box and posts WM_CLOSE, while creation goes
    // on.
    CheckShaderSupport();

    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ReleaseInterface(overlayFont);
    // A negative height asks for the character height: 11 points at 96 pixels per inch is
    // MulDiv(11, 96, 72) = 15.
    if (FAILED(D3DXCreateFontA(device, -MulDiv(app::kFontPoints, pixelsPerInch, 72), 0, 400, 0, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               app::kFontFace, &overlayFont))) {
        DestroyDeviceResources();
        return E_FAIL;
    }

    // Each creation is called before the && is checked, so every object is still attempted after
    // an earlier failure; made only records whether any failed.
    bool made = SUCCEEDED(CreateDeclaration(device, TentaclePointVertexElements, &tentacleDeclaration));
    made = SUCCEEDED(CreateDeclaration(device, MorphStreams, &bellDeclaration)) && made;
    made = SUCCEEDED(CreateEffect(device, app::kParticleEffect, &particleEffect)) && made;
    // The particle system borrows this pointer, which is null if the effect failed.
    particles->effect = particleEffect;
    made = SUCCEEDED(CreateEffect(device, app::kBodyEffect, &bodyEffect)) && made;
    made = SUCCEEDED(CreateEffect(device, app::kTentacleEffect, &tentacleEffect)) && made;
    made = SUCCEEDED(CreateTexture(device, app::kTentacleImage, &tentacleTexture)) && made;
    made = SUCCEEDED(CreateTexture(device, app::kBellImage, &bellTexture)) && made;
    made = SUCCEEDED(CreateTexture(device, app::kStripImage, &stripTexture)) && made;
    made = SUCCEEDED(CreateTexture(device, app::kRimImage, &rimTexture)) && made;
    made = SUCCEEDED(LoadMeshKeyframes()) && made;

    // Bodies are wired only after the shared objects exist, because WireBody copies these pointers
    // into each body.
    for (auto& animal : jellyfish) WireBody(*animal);
    particles->CreateVertexBuffer(device);
    made = SUCCEEDED(CreateTexture(device, app::kParticleImage, &particles->spriteTexture)) && made;
    if (!made) {
        DestroyDeviceResources();
        return E_FAIL;
    }
    return S_OK;
}

// The check is made on adapter 0's HAL; caps that cannot be read count as no support, whatever
// the failed read left in them.
void SaverApp::CheckShaderSupport() {
    D3DCAPS9 caps{};
    // With no Direct3D object, the zeroed caps also count as no support for both shaders.
    if (direct3D && FAILED(direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps))) caps = {};
    const struct {
        bool missing;
        const char* text;
    } checks[] = {{caps.VertexShaderVersion < D3DVS_VERSION(1, 1), app::kNoVertexShaderText},
                  {caps.PixelShaderVersion < D3DPS_VERSION(1, 4), app::kNoPixelShaderText}};
    // Each missing shader shows its own box and posts its own WM_CLOSE, so a card with neither
    // shows two boxes.
    for (const auto& check : checks) {
        if (!check.missing) continue;
        // Paints stay black while the box is up: the resources are only half made.
        paintBlack = 1;
        MessageBoxA(mainWindow, check.text, app::kErrorCaption, MB_ICONERROR);
        paintBlack = 0;
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    }
}

HRESULT SaverApp::LoadMeshKeyframes() {
    // Group g of the pack goes to meshLoaders[g] as mesh keyframes and to jointLoaders[g] as joint
    // keyframes. Groups 0 and 2 hold the bell and inner-bell meshes, 1 and 3 their joints, 4 the
    // rim and 5 to 8 the four strips.
    KeyframeMeshSet* meshLoaders[mesh_pack::kGroups] = {bellMeshes.get(), nullptr,
                                                        innerBellMeshes.get(), nullptr,
                                                        rimMeshes.get(), stripMeshes[0].get(),
                                                        stripMeshes[1].get(), stripMeshes[2].get(),
                                                        stripMeshes[3].get()};
    // Entries not listed are null, so groups 4 to 8 load no joints.
    KeyframeMeshSet* jointLoaders[mesh_pack::kGroups] = {nullptr, bellMeshes.get(), nullptr, innerBellMeshes.get()};
    const bool walked = mesh_pack::Walk(
        ProgramResource(app::kMeshType, app::kMeshIndex), ProgramResource(app::kMeshType, app::kMeshPack),
        [&](uint32_t group, const uint8_t* data, uint32_t size) {
            if (meshLoaders[group]) meshLoaders[group]->LoadMeshKeyframe(device, data, size);
            if (jointLoaders[group]) jointLoaders[group]->LoadJointKeyframe(device, data, size);
        });

    // Buffers are built and joints looked up even when the walk stopped early; the result fails if
    // either part failed.
    bool built = SUCCEEDED(bellMeshes->BuildBuffers(device));
    LookUpJoints(*bellMeshes);
    built = SUCCEEDED(innerBellMeshes->BuildBuffers(device)) && built;
    LookUpJoints(*innerBellMeshes);
    built = SUCCEEDED(rimMeshes->BuildBuffers(device)) && built;
    for (auto& strip : stripMeshes) built = SUCCEEDED(strip->BuildBuffers(device)) && built;
    return walked && built ? S_OK : E_FAIL;
}

HRESULT SaverApp::RestoreDeviceResources() {
    if (overlayFont) overlayFont->OnResetDevice();
    for (ID3DXEffect* effect : {particleEffect, bodyEffect, tentacleEffect})
        if (effect) effect->OnResetDevice();

    // Sprites grow with the back-buffer width: 1600 pixels give a scale of 1.0, 1280 give 0.8.
    // This has to come before the PlaceCamera loop, which copies spriteScale into every body.
    spriteScale = static_cast<float>(backBufferDesc.Width * app::kSpriteScalePerPixel);
    if (particles) particles->scale = spriteScale;

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device->SetRenderState(D3DRS_DITHERENABLE, TRUE);

    const D3DXVECTOR3 eye(0.0f, 0.0f, app::kEyeZ), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&sceneView, &eye, &at, &up);
    // A zero height would make the projection infinite.
    const UINT height = backBufferDesc.Height > 0 ? backBufferDesc.Height : 1;
    // A 1280 by 1024 buffer gives an aspect of 1.25.
    const float aspect = static_cast<float>(static_cast<double>(backBufferDesc.Width) / height);
    D3DXMatrixPerspectiveFovLH(&sceneProjection, app::kFieldOfView, aspect, app::kNearClip, app::kFarClip);
    eyePosition = D3DXVECTOR4(0.0f, 0.0f, app::kEyeZ, 1.0f);
    for (auto& animal : jellyfish) PlaceCamera(*animal->body);
    if (particles) {
        particles->eye = eyePosition;
        D3DXMatrixMultiply(&particles->viewProj, &sceneView, &sceneProjection);
    }
    return S_OK;
}

// Harmless when it runs twice in a row.
HRESULT SaverApp::OnDeviceLost() {
    // Pairs with RestoreDeviceResources, which calls OnResetDevice on the same font and effects.
    if (overlayFont) overlayFont->OnLostDevice();
    for (ID3DXEffect* effect : {particleEffect, bodyEffect, tentacleEffect})
        if (effect) effect->OnLostDevice();
    return S_OK;
}

HRESULT SaverApp::DestroyDeviceResources() {
    ReleaseInterface(overlayFont);
    // Dropping the particle system destroys its force list, so the borrowed forceFields pointers
    // are cleared next. A null particles is also what makes the next CreateDeviceResources rebuild
    // the scene.
    particles.reset();
    for (ForceField*& field : forceFields) field = nullptr;
    ReleaseInterface(tentacleTexture);
    ReleaseInterface(bellTexture);
    ReleaseInterface(stripTexture);
    ReleaseInterface(rimTexture);
    ReleaseInterface(tentacleDeclaration);
    ReleaseInterface(bellDeclaration);
    ReleaseInterface(particleEffect);
    ReleaseInterface(bodyEffect);
    ReleaseInterface(tentacleEffect);
    while (!jellyfish.empty()) jellyfish.pop_back();
    // The jellyfish are already gone, so no body outlives the mesh sets WireBody gave it.
    bellMeshes.reset();
    innerBellMeshes.reset();
    rimMeshes.reset();
    for (auto& strip : stripMeshes) strip.reset();
    return S_OK;
}
