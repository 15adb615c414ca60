#pragma once
// The Direct3D 9 device. When the back buffer is 32-bit and as large as its window's client area
// it is that area of the window's own framebuffer, so Present only shows it; otherwise it is a
// framebuffer of the device's, copied (stretched) into the client area at Present. The copy
// costs about 5 ms a frame at 1280 x 720 on llvmpipe, which is why it is not the only path.
// Either way GL rows run bottom-up like the screen's, so nothing is flipped: only rectangles
// given from the top-left are mirrored. GL state is set at draw time from the D3D state,
// through the shared cache.
#include <map>
#include <vector>

#include "d3d9/com_object.h"
#include "d3d9/gl_state.h"
#include "d3d9/vertex_declaration.h"
#include "platform/d3d9.h"

namespace platform::backend {
struct Surface;
}

namespace platform::d3d9 {

class DeviceChild;
class ShaderProgram;

class Device final : public ComObject<IDirect3DDevice9> {
public:
    static HRESULT Create(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                          D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** out);
    ~Device() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** direct3D) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* sharedHandle) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices, UINT primitiveCount,
                                   const void* indexData, D3DFORMAT indexFormat, const void* vertexData,
                                   UINT vertexStride) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** indices) override;

    // Internal to the layer.
    void SetProgram(ShaderProgram* program) { program_ = program; }
    ShaderProgram* Program() const { return program_; }
    static void ForgetProgram(ShaderProgram* program);
    void Adopt(DeviceChild* child) { children_.push_back(child); }
    void Disown(DeviceChild* child);
    // The back buffer's pixels, top-down, in its format (32-bit formats only).
    bool ReadBackBuffer(std::vector<BYTE>* pixels, UINT* pitch);

private:
    enum class Cooperation { Ok, Lost, NotReset };

    Device(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags);
    HRESULT TakePresentParameters(D3DPRESENT_PARAMETERS* parameters);
    bool CreateFramebuffer();
    void ReleaseFramebuffer();
    // Chooses between the window's framebuffer and the device's (made then) for the frames to come.
    void ChooseTarget(const RECT& client, int surfaceHeight);
    // A rectangle of the back buffer (top-left origin) in the target's GL coordinates.
    void ToTarget(LONG left, LONG top, LONG right, LONG bottom, int out[4]) const;
    void SetDefaultStates();
    void OnWindowEvent(HWND window, int event);
    // Lost until the window is back (and, after `displayLost`, its adapter's display too).
    void LoseDevice(bool displayLost);
    // A device at the desktop's mode follows the desktop when it changes size, and one at a mode
    // the display no longer offers goes to the desktop; either is lost, as a mode change by
    // another program loses a full-screen device on Windows: its owner's reset takes the new
    // size, which the back buffer's description already gives. A mode of its own still offered
    // outlives the change.
    void FollowDisplay();
    // The device's own answer to TestCooperativeLevel (what the window and display allow).
    Cooperation CheckCooperation();
    // Makes the context current on the device's framebuffer; false when nothing can be drawn.
    bool BeginGl();
    void ApplyRenderStates();
    void ApplyTextures();
    bool PrepareDraw(D3DPRIMITIVETYPE type);
    void ApplyBuiltInProgram(D3DPRIMITIVETYPE type);
    HRESULT DrawUserData(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                         UINT indexCount, const void* vertexData, UINT vertexBytes, UINT vertexStride);

    IDirect3D9* direct3D_;  // one reference held
    UINT adapter_;
    D3DDEVTYPE type_;
    HWND focusWindow_;
    DWORD behaviorFlags_;
    D3DPRESENT_PARAMETERS parameters_{};
    HWND window_ = nullptr;
    backend::Surface* surface_ = nullptr;
    bool fullScreen_ = false;
    Cooperation cooperation_ = Cooperation::Ok;
    bool displayLost_ = false;
    UINT heldBeforeChange_[2] = {};  // the back buffer's size before FollowDisplay moved it, until a reset takes it
    int listener_ = -1;
    bool inScene_ = false;

    unsigned framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    bool direct_ = false;  // drawing into the window's framebuffer
    RECT client_{};        // where the back buffer sits in the window's framebuffer
    int surfaceHeight_ = 0;
    unsigned samplers_[kTextureStages] = {};
    unsigned userBuffer_ = 0, userIndexBuffer_ = 0;

    DWORD renderStates_[D3DRS_COUNT] = {};
    bool renderStatesDirty_ = true;
    DWORD samplerStates_[kTextureStages][D3DSAMP_COUNT] = {};
    unsigned samplersDirty_ = ~0u;  // bit per stage
    ComRef<IDirect3DBaseTexture9> textures_[kTextureStages];
    D3DMATRIX world_{}, view_{}, projection_{};
    D3DVIEWPORT9 viewport_{};
    RECT scissor_{};
    bool viewportDirty_ = true;

    ComRef<IDirect3DVertexBuffer9> streamBuffers_[kStreamCount];
    StreamSource streams_[kStreamCount];
    ComRef<IDirect3DIndexBuffer9> indices_;
    ComRef<IDirect3DVertexDeclaration9> declaration_;
    DWORD fvf_ = 0;
    std::map<DWORD, ComRef<IDirect3DVertexDeclaration9>> fvfDeclarations_;
    ShaderProgram* program_ = nullptr;

    std::vector<DeviceChild*> children_;
};

}  // namespace platform::d3d9
