// The device's life: its window and back buffer, the lost-device cycle, Present and Clear, and
// the objects it creates. The D3D state is in device_state.cpp, the draw path in device_draw.cpp.
#include "d3d9/device.h"

#include <algorithm>
#include <cstring>

#include "backend/backend.h"
#include "d3d9/buffers.h"
#include "d3d9/direct3d.h"
#include "d3d9/faults.h"
#include "d3d9/formats.h"
#include "d3d9/shader_program.h"
#include "d3d9/surface.h"
#include "d3d9/texture.h"
#include "user/window_surface.h"

namespace platform::d3d9 {
namespace {

// Every live device, in creation order: the constructor adds itself, the destructor removes
// itself, and ForgetProgram walks the list.
std::vector<Device*>& AllDevices() {
    static std::vector<Device*> devices;
    return devices;
}

// Returns a pointer into the backend's mode list, taking the first entry that matches; a refresh
// of 0 matches any rate.
const backend::DisplayMode* FindMode(int display, UINT width, UINT height, UINT refresh) {
    const auto& displays = backend::Displays();
    if (display < 0 || static_cast<size_t>(display) >= displays.size()) return nullptr;
    for (const backend::DisplayMode& m : displays[static_cast<size_t>(display)].modes)
        if (static_cast<UINT>(m.width) == width && static_cast<UINT>(m.height) == height &&
            (refresh == 0 || static_cast<UINT>(m.refreshRate) == refresh))
            return &m;
    return nullptr;
}

// A program asks for the desktop's mode by the desktop's size as it read it. Modes are simulated
// here, so once the desktop has changed size that size, taken for a mode of its own, would show
// the desktop beside the window: it stands for the desktop as it is now.
void FollowDesktop(int display, UINT* width, UINT* height) {
    const auto& displays = backend::Displays();
    if (display < 0 || static_cast<size_t>(display) >= displays.size()) return;
    const backend::Display& d = displays[static_cast<size_t>(display)];
    // Both width and height must match one former desktop size. If 1920x1080 was the desktop and
    // it is now 2560x1440, a request for 1920x1080 becomes 2560x1440.
    for (const backend::DisplayMode& former : d.formerDesktops)
        if (static_cast<UINT>(former.width) == *width && static_cast<UINT>(former.height) == *height) {
            *width = static_cast<UINT>(d.desktopMode.width);
            *height = static_cast<UINT>(d.desktopMode.height);
            return;
        }
}

}  // namespace

HRESULT Device::Create(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // The adapter must map to a display before the type check and the scripted creation failure
    // are consulted.
    if (!parameters || Direct3D::DisplayOf(adapter) < 0) return D3DERR_INVALIDCALL;
    HRESULT hr = static_cast<Direct3D*>(direct3D)->CheckType(adapter, type);
    if (FAILED(hr)) return hr;
    if (CurrentFaults().failCreateDevice) return D3DERR_NOTAVAILABLE;
    // The new device holds the one reference handed out in *out; if taking the parameters fails,
    // that reference is released instead, and the destructor undoes the registration.
    auto* device = new Device(direct3D, adapter, type, focusWindow, behaviorFlags);
    hr = device->TakePresentParameters(parameters);
    if (FAILED(hr)) {
        device->Release();
        return hr;
    }
    *out = device;
    return D3D_OK;
}

Device::Device(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags)
    : direct3D_(direct3D), adapter_(adapter), type_(type), focusWindow_(focusWindow), behaviorFlags_(behaviorFlags) {
    // Balanced by the Release at the end of the destructor.
    direct3D_->AddRef();
    AllDevices().push_back(this);
    // The lambda captures this, so the destructor removes the listener before anything else, and
    // no event reaches a device being torn down.
    listener_ = user::AddSurfaceListener(
        [this](HWND window, user::SurfaceEvent event) { OnWindowEvent(window, static_cast<int>(event)); });
}

Device::~Device() {
    user::RemoveSurfaceListener(listener_);
    if (fullScreen_) user::LeaveFullScreen(window_);
    // Children that outlive the device are told it is gone, so they do not reach back into it.
    for (DeviceChild* child : children_) child->DetachFromDevice();
    auto& all = AllDevices();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    ReleaseFramebuffer();
    glDeleteSamplers(kTextureStages, samplers_);
    // Cached bindings naming the deleted objects are marked unknown, so the next bind of a reused
    // name is not skipped as redundant.
    for (unsigned& bound : Gl().sampler) bound = GlState::kUnknown;
    glDeleteBuffers(1, &userBuffer_);
    glDeleteBuffers(1, &userIndexBuffer_);
    Gl().arrayBuffer = GlState::kUnknown;
    // Bound objects and the FVF declarations go with the members; then the factory.
    for (auto& texture : textures_) texture.Set(nullptr);
    for (auto& buffer : streamBuffers_) buffer.Set(nullptr);
    indices_.Set(nullptr);
    declaration_.Set(nullptr);
    fvfDeclarations_.clear();
    direct3D_->Release();
}

// Clears the pointer in every live device, not just this one, so no device keeps a program it may
// no longer use.
void Device::ForgetProgram(ShaderProgram* program) {
    for (Device* d : AllDevices())
        if (d->program_ == program) d->program_ = nullptr;
}

void Device::Disown(DeviceChild* child) { children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end()); }

// Events for other windows are ignored. Minimizing or losing the display loses only a full-screen
// device; a windowed one keeps drawing.
void Device::OnWindowEvent(HWND window, int event) {
    if (window != window_) return;
    switch (static_cast<user::SurfaceEvent>(event)) {
    case user::SurfaceEvent::Minimized:
        if (fullScreen_) LoseDevice(false);
        break;
    case user::SurfaceEvent::DisplayLost:
        if (fullScreen_) LoseDevice(true);
        break;
    case user::SurfaceEvent::DisplayChanged:
        if (fullScreen_) FollowDisplay();
        break;
    case user::SurfaceEvent::Restored: break;  // TestCooperativeLevel sees it is back
    case user::SurfaceEvent::Destroyed:
        // The surface is cleared first, and window_ only after LoseDevice, which still needs the
        // window to leave full screen.
        surface_ = nullptr;
        if (fullScreen_) LoseDevice(false);
        window_ = nullptr;
        break;
    }
}

void Device::LoseDevice(bool displayLost) {
    // Only Ok becomes Lost, so a device already waiting for Reset stays NotReset. A lost display
    // stays recorded until CheckCooperation sees it back.
    if (cooperation_ == Cooperation::Ok) cooperation_ = Cooperation::Lost;
    displayLost_ = displayLost_ || displayLost;
    if (fullScreen_) {
        fullScreen_ = false;
        user::LeaveFullScreen(window_);
    }
}

// When the back buffer size must change, the old size is kept in heldBeforeChange_ and the device
// is lost. Example: 1024x768 is no longer offered, so the desktop's 1920x1080 is taken; a later
// Reset asking for 1024x768 gets 1920x1080.
void Device::FollowDisplay() {
    const int display = Direct3D::DisplayOf(adapter_);
    UINT width = parameters_.BackBufferWidth, height = parameters_.BackBufferHeight;
    FollowDesktop(display, &width, &height);
    // A mode the display no longer offers gives way to the desktop, as the automatic choice does.
    if (!FindMode(display, width, height, 0) && display >= 0) {
        const backend::DisplayMode& desktop = backend::Displays()[static_cast<size_t>(display)].desktopMode;
        width = static_cast<UINT>(desktop.width);
        height = static_cast<UINT>(desktop.height);
    }
    // An unchanged size leaves the device as it was, not lost.
    if (width == parameters_.BackBufferWidth && height == parameters_.BackBufferHeight) return;
    heldBeforeChange_[0] = parameters_.BackBufferWidth;
    heldBeforeChange_[1] = parameters_.BackBufferHeight;
    parameters_.BackBufferWidth = width;
    parameters_.BackBufferHeight = height;
    if (cooperation_ == Cooperation::Ok) cooperation_ = Cooperation::Lost;
}

HRESULT Device::TakePresentParameters(D3DPRESENT_PARAMETERS* p) {
    // Multisampling, several back buffers and non-depth auto formats are refused. A
    // BackBufferCount of 0 is accepted and becomes 1.
    if (p->MultiSampleType != D3DMULTISAMPLE_NONE || p->BackBufferCount > 1 ||
        (p->EnableAutoDepthStencil && !IsDepthFormat(p->AutoDepthStencilFormat)))
        return D3DERR_INVALIDCALL;
    // Without a device window, the focus window is drawn into.
    HWND window = p->hDeviceWindow ? p->hDeviceWindow : focusWindow_;
    user::WindowSurface ws{};
    if (!window || !user::GetWindowSurface(window, &ws) || !ws.surface) return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS next = *p;
    next.BackBufferCount = 1;
    const int display = Direct3D::DisplayOf(adapter_);
    const backend::DisplayMode* mode = nullptr;
    if (next.Windowed) {
        if (next.BackBufferFormat == D3DFMT_UNKNOWN) next.BackBufferFormat = kDesktopFormat;
        // Zero sizes take the client area, at least 1: a client area 0 pixels wide gives a width
        // of 1.
        if (next.BackBufferWidth == 0) next.BackBufferWidth = static_cast<UINT>(std::max(1L, static_cast<long>(ws.client.right - ws.client.left)));
        if (next.BackBufferHeight == 0) next.BackBufferHeight = static_cast<UINT>(std::max(1L, static_cast<long>(ws.client.bottom - ws.client.top)));
    } else {
        // Full screen follows the desktop, then the size held before a display change, and must
        // then match an offered mode exactly.
        FollowDesktop(display, &next.BackBufferWidth, &next.BackBufferHeight);
        // The owner resetting a device the display's change moved asks for the size it held.
        if (cooperation_ == Cooperation::NotReset && next.BackBufferWidth == heldBeforeChange_[0] &&
            next.BackBufferHeight == heldBeforeChange_[1]) {
            next.BackBufferWidth = parameters_.BackBufferWidth;
            next.BackBufferHeight = parameters_.BackBufferHeight;
        }
        mode = FindMode(display, next.BackBufferWidth, next.BackBufferHeight, next.FullScreen_RefreshRateInHz);
        if (!mode) return D3DERR_INVALIDCALL;
    }
    if (!IsBackBufferFormat(next.BackBufferFormat)) return D3DERR_INVALIDCALL;
    const Faults& faults = CurrentFaults();
    // Scripted size limits, where 0 means no limit; exceeding one reports video memory exhausted.
    if ((faults.maxWidth && next.BackBufferWidth > faults.maxWidth) ||
        (faults.maxHeight && next.BackBufferHeight > faults.maxHeight))
        return D3DERR_OUTOFVIDEOMEMORY;

    // Full screen is left on the old window before switching to windowed mode or to another
    // window.
    if (fullScreen_ && (next.Windowed || window != window_)) {
        fullScreen_ = false;
        user::LeaveFullScreen(window_);
    }
    if (!next.Windowed) {
        // mode is set here, because the full-screen branch returned when no mode matched. The
        // surface and client area are then read again, since ws still holds the values from before
        // the switch.
        if (!user::EnterFullScreen(window, display, *mode)) return D3DERR_NOTAVAILABLE;
        fullScreen_ = true;
        if (!user::GetWindowSurface(window, &ws) || !ws.surface) return D3DERR_NOTAVAILABLE;
    }
    window_ = window;
    surface_ = ws.surface;
    if (backend::MakeCurrent(surface_, this)) Gl().Forget();
    Gl().EnsureFixedSetup();

    // ChooseTarget makes a framebuffer only when none exists, so the old one is dropped here;
    // without this, a framebuffer of the old size or format would be reused.
    ReleaseFramebuffer();
    int surfaceWidth = 0, surfaceHeight = 0;
    backend::GetSurfaceSize(surface_, &surfaceWidth, &surfaceHeight);
    // Must come before ChooseTarget, because CreateFramebuffer reads the size and formats from
    // parameters_.
    parameters_ = next;
    ChooseTarget(ws.client, surfaceHeight);
    // Neither drawing into the window nor a complete offscreen framebuffer is possible.
    if (!direct_ && !framebuffer_) return D3DERR_NOTAVAILABLE;
    // Samplers and the user vertex and index buffers are made once, when a context is first
    // current, and then survive every reset.
    if (!samplers_[0]) glGenSamplers(kTextureStages, samplers_);
    if (!userBuffer_) {
        glGenBuffers(1, &userBuffer_);
        glGenBuffers(1, &userIndexBuffer_);
    }
    *p = next;
    SetDefaultStates();
    // Must come before the Clear below, which does nothing unless cooperation is Ok.
    cooperation_ = Cooperation::Ok;
    // Taken: a later reset that asks for that size means it.
    heldBeforeChange_[0] = heldBeforeChange_[1] = 0;
    // The back buffer starts black, not with what the renderbuffer happened to hold.
    Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    return D3D_OK;
}

// Renders offscreen at the back buffer's size and format. D24S8 gets a combined depth-stencil
// attachment, and other depth formats a depth attachment only. An incomplete framebuffer is
// deleted, leaving every name 0.
bool Device::CreateFramebuffer() {
    const auto w = static_cast<GLsizei>(parameters_.BackBufferWidth), h = static_cast<GLsizei>(parameters_.BackBufferHeight);
    glGenFramebuffers(1, &framebuffer_);
    Gl().BindDrawFramebuffer(framebuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, RenderbufferFormat(parameters_.BackBufferFormat), w, h);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    if (parameters_.EnableAutoDepthStencil) {
        const D3DFORMAT depth = parameters_.AutoDepthStencilFormat;
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, RenderbufferFormat(depth), w, h);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER,
                                  depth == D3DFMT_D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depthBuffer_);
    }
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    ReleaseFramebuffer();
    return false;
}

// GL ignores zero names, so this also runs when nothing was allocated, as on the first reset and
// in the destructor.
void Device::ReleaseFramebuffer() {
    if (Gl().drawFramebuffer == framebuffer_) Gl().drawFramebuffer = GlState::kUnknown;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    framebuffer_ = colorBuffer_ = depthBuffer_ = 0;
}

// Direct drawing goes to the window's default framebuffer. It needs the client area to equal the
// back buffer size and an 8-bit-per-channel format: an 800x600 X8R8G8B8 buffer in an 800x600
// client is direct, and in a 640x480 client it is drawn offscreen and scaled at Present.
void Device::ChooseTarget(const RECT& client, int surfaceHeight) {
    client_ = client;
    surfaceHeight_ = surfaceHeight;
    const bool sameSize = client.right - client.left == static_cast<LONG>(parameters_.BackBufferWidth) &&
                          client.bottom - client.top == static_cast<LONG>(parameters_.BackBufferHeight);
    // The window's framebuffer has 8 bits a channel and a 24-bit depth buffer with stencil.
    const bool wide = parameters_.BackBufferFormat == D3DFMT_X8R8G8B8 || parameters_.BackBufferFormat == D3DFMT_A8R8G8B8;
    const bool direct = sameSize && wide;
    // Target coordinates differ between the two modes, so switching marks render states and
    // viewport for reapplying.
    if (direct != direct_) {
        direct_ = direct;
        renderStatesDirty_ = viewportDirty_ = true;
    }
    // An existing framebuffer is kept when drawing turns direct, ready for the next switch back.
    if (!direct_ && !framebuffer_) CreateFramebuffer();  // made only when needed: it costs memory
}

// Turns a top-left D3D rectangle into GL's bottom-left x, y, width and height. Direct with client
// left 10, top 20, surface height 700, rectangle (0,0,800,600): x 10, y 700-620 = 80. Offscreen
// with height 600, rectangle (0,0,100,50): y 550.
void Device::ToTarget(LONG left, LONG top, LONG right, LONG bottom, int out[4]) const {
    if (direct_) {
        out[0] = client_.left + left;
        out[1] = surfaceHeight_ - (client_.top + bottom);
    } else {
        out[0] = left;
        out[1] = static_cast<int>(parameters_.BackBufferHeight) - bottom;
    }
    out[2] = right - left;
    out[3] = bottom - top;
}

HRESULT Device::TestCooperativeLevel() {
    Faults& faults = CurrentFaults();
    // Scripted results are consumed one per call, ahead of the real check.
    if (!faults.cooperativeLevel.empty()) {
        HRESULT scripted = faults.cooperativeLevel.front();
        faults.cooperativeLevel.pop_front();
        return scripted;
    }
    switch (CheckCooperation()) {
    case Cooperation::Lost: return D3DERR_DEVICELOST;
    case Cooperation::NotReset: return D3DERR_DEVICENOTRESET;
    default: return D3D_OK;
    }
}

Device::Cooperation Device::CheckCooperation() {
    // A windowed device that is Ok is never inspected. Otherwise an unusable window loses the
    // device, and a lost one becomes NotReset once the window is back, not minimized, and its
    // display exists again.
    if (fullScreen_ || cooperation_ != Cooperation::Ok) {
        user::WindowSurface ws{};
        const bool displayBack = !displayLost_ || Direct3D::DisplayOf(adapter_) >= 0;
        const bool usable = window_ && user::GetWindowSurface(window_, &ws) && !ws.minimized && displayBack;
        if (!usable) LoseDevice(false);
        if (cooperation_ == Cooperation::Lost && usable) {
            displayLost_ = false;
            cooperation_ = Cooperation::NotReset;
        }
    }
    return cooperation_;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
    if (!parameters) return D3DERR_INVALIDCALL;
    // A lost device is looked at once more; one still lost cannot be reset.
    if (cooperation_ == Cooperation::Lost && CheckCooperation() == Cooperation::Lost) return D3DERR_DEVICELOST;
    if (CurrentFaults().failReset) {
        cooperation_ = Cooperation::NotReset;
        return D3DERR_INVALIDCALL;
    }
    inScene_ = false;
    HRESULT hr = TakePresentParameters(parameters);
    // Any failure leaves the device waiting for another Reset.
    if (FAILED(hr)) cooperation_ = Cooperation::NotReset;
    return hr;
}

HRESULT Device::GetDirect3D(IDirect3D9** direct3D) {
    if (!direct3D) return D3DERR_INVALIDCALL;
    // The caller receives its own reference.
    direct3D_->AddRef();
    *direct3D = direct3D_;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) { return direct3D_->GetDeviceCaps(adapter_, type_, caps); }

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
    if (swapChain != 0) return D3DERR_INVALIDCALL;
    return direct3D_->GetAdapterDisplayMode(adapter_, mode);
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    if (!parameters) return D3DERR_INVALIDCALL;
    *parameters = {adapter_, type_, focusWindow_, behaviorFlags_};
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only swap chain 0, back buffer 0 and mono exist. Each call makes a new surface object.
    if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{parameters_.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                         D3DMULTISAMPLE_NONE, 0, parameters_.BackBufferWidth, parameters_.BackBufferHeight};
    *surface = new BackBufferSurface(this, desc, parameters_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
    return D3D_OK;
}

bool Device::ReadBackBuffer(std::vector<BYTE>* pixels, UINT* pitch) {
    GlFormat f = TextureFormat(parameters_.BackBufferFormat);
    if (!BeginGl() || f.bytesPerPixel == 0) return false;
    const UINT w = parameters_.BackBufferWidth, h = parameters_.BackBufferHeight;
    *pitch = w * f.bytesPerPixel;
    std::vector<BYTE> bottomUp(static_cast<size_t>(*pitch) * h);
    int area[4];
    ToTarget(0, 0, static_cast<LONG>(w), static_cast<LONG>(h), area);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, direct_ ? 0 : framebuffer_);
    if (direct_) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area[0], area[1], static_cast<GLsizei>(w), static_cast<GLsizei>(h), f.format, f.type, bottomUp.data());
    pixels->resize(bottomUp.size());
    for (UINT y = 0; y < h; ++y)
        std::memcpy(pixels->data() + static_cast<size_t>(y) * *pitch, bottomUp.data() + static_cast<size_t>(h - 1 - y) * *pitch, *pitch);
    return true;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
    // The rectangles, override window and region are not used.
    if (cooperation_ != Cooperation::Ok) return D3DERR_DEVICELOST;
    user::WindowSurface ws{};
    if (!window_ || !user::GetWindowSurface(window_, &ws) || !ws.surface) return D3DERR_INVALIDCALL;
    if (ws.minimized) {
        // Presenting into a minimized window loses only a full-screen device.
        if (!fullScreen_) return D3D_OK;  // nothing to show; a windowed device is not lost
        LoseDevice(false);
        return D3DERR_DEVICELOST;
    }
    surface_ = ws.surface;
    if (!BeginGl()) return D3DERR_INVALIDCALL;
    int surfaceWidth = 0, surfaceHeight = 0;
    backend::GetSurfaceSize(surface_, &surfaceWidth, &surfaceHeight);
    const auto w = static_cast<GLint>(parameters_.BackBufferWidth), h = static_cast<GLint>(parameters_.BackBufferHeight);
    const RECT& c = ws.client;
    // Drawn straight into the window where its client area was before the window changed: the
    // frame is taken out, to be shown over the client area as it is now.
    const bool moved = direct_ && (!EqualRect(&c, &client_) || surfaceHeight != surfaceHeight_);
    // The framebuffer is made on demand. If that fails, the frame is shown where it was drawn, and
    // the second blit below is skipped.
    if (moved && (framebuffer_ || CreateFramebuffer())) {
        int drawn[4];
        ToTarget(0, 0, w, h, drawn);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        Gl().BindDrawFramebuffer(framebuffer_);
        // The scissor test clips blits, so it is turned off for the copy.
        Gl().Enable(GL_SCISSOR_TEST, &Gl().scissorTest, false);
        glBlitFramebuffer(drawn[0], drawn[1], drawn[0] + w, drawn[1] + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (!direct_ || (moved && framebuffer_)) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        Gl().BindDrawFramebuffer(0);
        Gl().Enable(GL_SCISSOR_TEST, &Gl().scissorTest, false);
        // Scaling filters linearly; a copy at the same size uses nearest, so pixels stay exact.
        const bool stretch = c.right - c.left != w || c.bottom - c.top != h;
        // Client rows count from the top; GL's from the bottom of the surface.
        glBlitFramebuffer(0, 0, w, h, c.left, surfaceHeight - c.bottom, c.right, surfaceHeight - c.top,
                          GL_COLOR_BUFFER_BIT, stretch ? GL_LINEAR : GL_NEAREST);
    }
    // Immediate presentation swaps without waiting (interval 0); every other interval waits for
    // one refresh.
    backend::Present(surface_, parameters_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // Uses the client area as it is now, so the next frame may switch between direct and offscreen
    // drawing.
    ChooseTarget(ws.client, surfaceHeight);
    // The present hook and the capture draw and read with the same context.
    Gl().Forget();
    renderStatesDirty_ = true;
    // Every sampler bit is set, so each stage is reapplied before the next draw.
    samplersDirty_ = ~0u;
    viewportDirty_ = true;
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE* sharedHandle) {
    // Shared handles are refused.
    if (sharedHandle) return D3DERR_INVALIDCALL;
    // Makes the context current for the GL calls the texture makes; a failure is not checked here.
    BeginGl();
    return Texture::Create(this, width, height, levels, usage, format, pool, texture);
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                   HANDLE* sharedHandle) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (sharedHandle || length == 0) return D3DERR_INVALIDCALL;
    BeginGl();
    *buffer = new VertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Zero-length buffers are refused, and only 16- and 32-bit index formats are accepted.
    if (sharedHandle || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    BeginGl();
    *buffer = new IndexBuffer(this, length, usage, format, pool);
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    Faults& faults = CurrentFaults();
    // Fails only on the call that brings the count to 0: with 3, the third BeginScene fails and
    // leaves inScene_ unset, and later calls pass.
    if (faults.beginSceneCountdown > 0 && --faults.beginSceneCountdown == 0) return D3DERR_INVALIDCALL;
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    // Only after programs were made: the scenes of every frame need no GL work here.
    if (ShaderProgram::CompilerHeld() && BeginGl()) ShaderProgram::ReleaseCompiler();
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    if (cooperation_ != Cooperation::Ok || !BeginGl()) return D3D_OK;  // a lost device draws nothing, quietly
    GLbitfield bits = 0;
    GlState& gl = Gl();
    if (flags & D3DCLEAR_TARGET) {
        bits |= GL_COLOR_BUFFER_BIT;
        // D3DCOLOR is ARGB: 0x80FF0000 clears to red 1, green 0, blue 0, alpha 128/255.
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     (color >> 24) / 255.0f);
        // glClear obeys the write masks, so they are opened and the cache is updated to match.
        if (gl.colorMask != 0xF) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE), gl.colorMask = 0xF;
    }
    if ((flags & D3DCLEAR_ZBUFFER) && parameters_.EnableAutoDepthStencil) {
        bits |= GL_DEPTH_BUFFER_BIT;
        glClearDepth(z);
        if (gl.depthMask != 1) glDepthMask(GL_TRUE), gl.depthMask = 1;
    }
    // Stencil exists only in D24S8, the one format attached as depth-stencil.
    if ((flags & D3DCLEAR_STENCIL) && parameters_.EnableAutoDepthStencil &&
        parameters_.AutoDepthStencilFormat == D3DFMT_D24S8) {
        bits |= GL_STENCIL_BUFFER_BIT;
        glClearStencil(static_cast<GLint>(stencil));
    }
    if (!bits) return D3D_OK;
    // D3D clears within the viewport (and the scissor rectangle when that test is on).
    RECT area{static_cast<LONG>(viewport_.X), static_cast<LONG>(viewport_.Y),
              static_cast<LONG>(viewport_.X + viewport_.Width), static_cast<LONG>(viewport_.Y + viewport_.Height)};
    if (renderStates_[D3DRS_SCISSORTESTENABLE]) {
        area.left = std::max(area.left, scissor_.left), area.top = std::max(area.top, scissor_.top);
        area.right = std::min(area.right, scissor_.right), area.bottom = std::min(area.bottom, scissor_.bottom);
    }
    gl.Enable(GL_SCISSOR_TEST, &gl.scissorTest, true);
    // Each rectangle is clipped to the viewport and scissor area, and empty ones are skipped,
    // before being turned into a GL scissor box.
    auto clear = [&](LONG left, LONG top, LONG right, LONG bottom) {
        left = std::max(left, area.left), top = std::max(top, area.top);
        right = std::min(right, area.right), bottom = std::min(bottom, area.bottom);
        if (left >= right || top >= bottom) return;
        int box[4];
        ToTarget(left, top, right, bottom, box);
        gl.Scissor(box[0], box[1], box[2], box[3]);
        glClear(bits);
    };
    // A count of 0 or no rectangles clears the whole area.
    if (rectCount == 0 || !rects)
        clear(area.left, area.top, area.right, area.bottom);
    else
        for (DWORD i = 0; i < rectCount; ++i) clear(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    // Scissor state and masks changed here, so render states are reapplied before the next draw.
    renderStatesDirty_ = true;
    return D3D_OK;
}

}  // namespace platform::d3d9
