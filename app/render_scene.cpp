#include "app/app_constants.h"
#include "app/saver_app.h"

namespace {

// A failed BeginScene skips only the drawing of its own pass.
template <typename Draw>
void InScene(IDirect3DDevice9* device, Draw draw) {
    if (FAILED(device->BeginScene())) return;
    draw();
    device->EndScene();
}

}  // namespace

// Everything is blended over black without depth testing: the order of the passes and of the
// jellyfish decides what lies on top.
HRESULT SaverApp::RenderScene() {
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    InScene(device, [&] {
        for (auto& animal : jellyfish) animal->body->RenderTentacles(device);
    });

    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    InScene(device, [&] {
        for (auto& animal : jellyfish) animal->body->RenderParts(device);
    });
    InScene(device, [&] {
        for (auto& animal : jellyfish) animal->body->RenderGlowParts(device, static_cast<int32_t>(settings.glow));
    });

    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    InScene(device, [&] {
        if (particles && particles->Count() > 0) particles->Render(device);
    });

    InScene(device, [&] { DrawOverlayText(); });
    return S_OK;
}

// The texts are drawn as they are: no character in them has a special meaning.
void SaverApp::DrawOverlayText() {
    if (!overlayFont) return;
    auto line = [&](const char* text, LONG y) {
        RECT row{0, y, static_cast<LONG>(backBufferDesc.Width) - app::kOverlayRightMargin, y + app::kOverlayRow};
        overlayFont->DrawTextA(nullptr, text, -1, &row, DT_NOCLIP, app::kOverlayColour);
    };
    if (showFrameRate) {
        line(frameText, 0);
        line(deviceText, app::kOverlayRow);
    }
    if (showHelp) {
        const LONG base = showFrameRate ? app::kHelpBelowFrameRate : 0;
        LONG y = base;
        for (const char* text : app::kHelpLines) {
            line(text, y);
            y += app::kOverlayRow;
        }
    }
}
