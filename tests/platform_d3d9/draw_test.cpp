// Pictures drawn through a device and captured from the window.
#include <cstring>

#include "device_fixture.h"
#include "platform/testing.h"

namespace d3d9_test {
namespace {

using platform::d3d9::SetShaderProgram;
using DrawTest = DeviceTest;

// Fills a managed vertex buffer with a copy of `data`. EXPECT is used because gtest's ASSERT
// macros can only appear in functions returning void. The returned buffer is owned and released by
// the caller.
template <class T>
IDirect3DVertexBuffer9* Buffer(IDirect3DDevice9* device, const std::vector<T>& data, DWORD fvf = 0) {
    IDirect3DVertexBuffer9* vb = nullptr;
    const UINT bytes = static_cast<UINT>(data.size() * sizeof(T));
    EXPECT_EQ(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* p = nullptr;
    // An offset and size of 0 lock the whole buffer.
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, data.data(), bytes);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    return vb;
}

TEST_F(DrawTest, ClearFillsTheWindowWithTheColour) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(30, 60, 200), 1.0f, 0), D3D_OK);
    Picture window, p;
    // The whole window is captured too, so the frame outside the client area can be checked.
    ASSERT_TRUE(PresentAndCapture(device_, &p, &window));
    window.Save("clear");
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) ASSERT_EQ(p.At(x, y), (Rgb{30, 60, 200})) << x << "," << y;
    // The frame around the client area is the window system's, not the device's.
    ASSERT_GT(window.width, kWidth);
    // A point on the left edge, one on the top edge and the bottom-right corner all lie outside
    // the client area.
    EXPECT_NE(window.At(0, window.height / 2), (Rgb{30, 60, 200}));
    EXPECT_NE(window.At(window.width / 2, 0), (Rgb{30, 60, 200}));
    EXPECT_NE(window.At(window.width - 1, window.height - 1), (Rgb{30, 60, 200}));

    // A rectangle clear touches its rectangle only, counted from the top-left.
    D3DRECT rect{10, 20, 30, 25};
    // D3DRECT is x1, y1, x2, y2 with the right and bottom edges excluded. {10, 20, 30, 25} covers
    // x 10 to 29 and y 20 to 24, and the checks below take the corners and one past each.
    ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0), D3D_OK);
    // The COPY swap effect keeps the back buffer after the first present, so the rest stays blue
    // without a second full clear.
    ASSERT_TRUE(PresentAndCapture(device_, &p));
    EXPECT_EQ(p.At(10, 20), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.At(29, 24), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.At(30, 24), (Rgb{30, 60, 200}));
    EXPECT_EQ(p.At(10, 25), (Rgb{30, 60, 200}));
}

// A lockable back buffer reads back top-down in its own format, whether the device draws into
// the window (32 bits at the client size) or into a framebuffer of its own (16 bits).
// The offscreen driver's swap never waits for a retrace: the device waits for the next refresh
// itself when the interval asks for one.
TEST_F(DrawTest, PresentWaitsForTheNextRefreshUnlessImmediate) {
    // Each interval and whether a present under it has to wait for a refresh; DEFAULT waits like
    // ONE.
    const struct {
        UINT interval;
        bool waits;
    } cases[] = {{D3DPRESENT_INTERVAL_ONE, true}, {D3DPRESENT_INTERVAL_DEFAULT, true},
                 {D3DPRESENT_INTERVAL_IMMEDIATE, false}};
    for (const auto& c : cases) {
        D3DPRESENT_PARAMETERS p = WindowedParameters();
        p.PresentationInterval = c.interval;
        device_ = CreateWindowedDevice(&p);
        ASSERT_NE(device_, nullptr);
        // The manual clock is switched on after the device exists. The immediate case must leave
        // the counter exactly where it was, so only a wait inside Present may move it.
        platform::testing::UseManualClock(int64_t{1} << 40);
        LARGE_INTEGER before{}, after{};
        // This first present comes before `before` is read, so only the second present's wait is
        // measured.
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        QueryPerformanceCounter(&before);
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        QueryPerformanceCounter(&after);
        platform::testing::UseRealClock();
        const int64_t waited = after.QuadPart - before.QuadPart;
        if (c.waits) {
            EXPECT_GT(waited, 0) << c.interval;
            // A wait must be more than zero but at most 1000000000 / 24 = 41666666 counter units.
            EXPECT_LE(waited, 1000000000 / 24) << c.interval;
        } else {
            EXPECT_EQ(waited, 0) << c.interval;
        }
        device_->Release();
        // Reset after each release so `device_` never holds a device that was already released.
        device_ = nullptr;
    }
}

TEST_F(DrawTest, LockableBackBufferReadsTopDownInItsFormat) {
    struct Case {
        D3DFORMAT format;
        DWORD red, blue;  // the pixel values of pure red and pure blue
        UINT bytes;
        DWORD mask;  // X bits are undefined
    } cases[] = {{D3DFMT_X8R8G8B8, 0x00FF0000, 0x000000FF, 4, 0xFFFFFF}, {D3DFMT_R5G6B5, 0xF800, 0x001F, 2, 0xFFFF},
                 {D3DFMT_X1R5G5B5, 0x7C00, 0x001F, 2, 0x7FFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        D3DPRESENT_PARAMETERS p = WindowedParameters();
        p.BackBufferFormat = c.format;
        p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        // A device local to the case, released at its end; `device_` is left for the unflagged
        // device after the loop.
        IDirect3DDevice9* device = CreateWindowedDevice(&p);
        ASSERT_NE(device, nullptr);
        // The target is cleared blue and only row 0 red. A top-down read finds red at y 0 and blue
        // at y 1 and in the last row; a bottom-up layout would put the red row last.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0);
        D3DRECT top{0, 0, kWidth, 1};
        device->Clear(1, &top, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0);
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // The pitch must be exactly width x bytes, with no row padding: 320 x 2 = 640 for the
        // 16-bit formats.
        EXPECT_EQ(locked.Pitch, static_cast<INT>(kWidth * c.bytes));
        auto pixel = [&](int x, int y) {
            const BYTE* at = static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * c.bytes;
            DWORD v = 0;
            // Only `c.bytes` bytes are copied into the zeroed DWORD, so a 2-byte pixel does not
            // pick up its neighbour.
            std::memcpy(&v, at, c.bytes);
            // The mask drops the X bits: the top byte for X8R8G8B8 and the top bit for X1R5G5B5.
            return v & c.mask;
        };
        EXPECT_EQ(pixel(0, 0), c.red);
        EXPECT_EQ(pixel(kWidth - 1, 0), c.red);
        EXPECT_EQ(pixel(0, 1), c.blue);
        EXPECT_EQ(pixel(kWidth - 1, kHeight - 1), c.blue);
        surface->UnlockRect();
        surface->Release();
        device->Release();
    }
    D3DPRESENT_PARAMETERS p = WindowedParameters();  // without the flag it does not lock
    device_ = CreateWindowedDevice(&p);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DLOCKED_RECT locked{};
    // Without D3DPRESENTFLAG_LOCKABLE_BACKBUFFER the back buffer is still returned, but locking it
    // is an invalid call.
    EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3DERR_INVALIDCALL);
    surface->Release();
}

// The keyframe morph: three position/normal streams blended by weights, texture coordinates
// from a fourth stream, drawn with 16-bit indices.
TEST_F(DrawTest, TriangleListThroughFourStreams) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    // Streams 0 to 2 each hold a position and a normal at offsets 0 and 12 (a 24-byte stride), and
    // stream 3 holds a float2 at offset 0 (8 bytes). Usage index n reaches the program as
    // POSITIONn, NORMALn and TEXCOORDn.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {1, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
        {1, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 1},
        {2, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 2},
        {2, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 2},
        {3, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    auto program = Program(R"(
        in vec3 POSITION0; in vec3 POSITION1; in vec3 POSITION2;
        in vec3 NORMAL0; in vec3 NORMAL1; in vec3 NORMAL2;
        in vec2 TEXCOORD0;
        uniform vec4 weights;
        out vec4 colour;
        void main() {
            vec3 p = weights.x * POSITION0 + weights.y * POSITION1 + weights.z * POSITION2;
            gl_Position = vec4(p, 1.0);
            colour = vec4(TEXCOORD0, (NORMAL0.x + NORMAL1.x + NORMAL2.x) / 3.0, 1.0);
        })",
                           R"(in vec4 colour; out vec4 result; void main() { result = colour; })");
    ASSERT_TRUE(program);
    // A quad over the top-left quarter of the screen, as the blend of three shifted keyframes.
    auto keyframe = [](float shift, float normal) {
        std::vector<float> v;
        const float corners[4][2] = {{-1, 1}, {0, 1}, {0, 0}, {-1, 0}};
        for (const auto& c : corners) v.insert(v.end(), {c[0] + shift, c[1], 0.5f, normal, 0, 0});
        return v;
    };
    IDirect3DVertexBuffer9* streams[4] = {Buffer(device_, keyframe(0.0f, 0.25f)), Buffer(device_, keyframe(0.4f, 0.5f)),
                                          Buffer(device_, keyframe(-0.4f, 0.75f)),
                                          Buffer(device_, std::vector<float>{1, 0, 0.5f, 0.5f, 0, 1, 0.5f, 0.5f})};
    IDirect3DIndexBuffer9* ib = nullptr;
    // 12 bytes hold six 16-bit indices, two triangles.
    ASSERT_EQ(device_->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    WORD* indices = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&indices), 0), D3D_OK);
    // Two triangles sharing the diagonal from the top-left corner to the screen centre.
    const WORD quad[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(indices, quad, sizeof(quad));
    ASSERT_EQ(ib->Unlock(), D3D_OK);

    // The weights add up to 1 and the shifts cancel: 0.5 x 0 + 0.25 x 0.4 + 0.25 x -0.4 = 0. The
    // blended quad therefore lands exactly on the top-left quarter. Blue is (0.25 + 0.5 + 0.75) /
    // 3 = 0.5, about 128.
    const float weights[4] = {0.5f, 0.25f, 0.25f, 0};
    program->SetVector(program->FindUniform("weights"), weights);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetVertexDeclaration(declaration);
    // The first three streams use a 24-byte stride, the texture coordinate stream 8.
    for (UINT s = 0; s < 4; ++s) device_->SetStreamSource(s, streams[s], 0, s < 3 ? 24 : 8);
    device_->SetIndices(ib);
    SetShaderProgram(device_, program.get());
    // Base vertex 0, lowest index 0, four vertices used, starting at index 0, two triangles.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    SetShaderProgram(device_, nullptr);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    Picture p;
    ASSERT_TRUE(PresentAndCapture(device_, &p));
    p.Save("four_streams");

    // Red and green come from the fourth stream, (1, 0) at the top-left corner and (0, 1) at the
    // centre of the screen; blue is the mean of the three normals, 0.5.
    EXPECT_TRUE(Near(p.At(1, 1), {255, 0, 128}, 8));
    EXPECT_TRUE(Near(p.At(kWidth / 2 - 2, kHeight / 2 - 2), {0, 255, 128}, 8));
    // x = kWidth / 2 + 2 lies just right of the quad's right edge at clip x 0, which is pixel 160.
    EXPECT_EQ(p.At(kWidth / 2 + 2, 10), (Rgb{0, 0, 0}));                        // right half is empty
    EXPECT_EQ(p.At(10, kHeight / 2 + 2), (Rgb{0, 0, 0}));                       // so is the bottom

    for (auto* s : streams) s->Release();
    ib->Release();
    declaration->Release();
}

// Sprites sized by the vertex program, textured across the sprite from its top-left corner.
TEST_F(DrawTest, PointSpritesTakeTheirSizeFromTheProgramAndTheTextureFromTheTopLeft) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    // 2 x 2 texels: red, green on the first row; blue, white on the second.
    IDirect3DTexture9* texture = nullptr;
    // 2 x 2 texels, one level.
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const DWORD texels[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    for (int row = 0; row < 2; ++row)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, texels[row], sizeof(texels[row]));
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    // The point size is the one float that follows the position.
    auto program = Program(R"(
        in vec3 POSITION0; in float TEXCOORD0;
        void main() { gl_Position = vec4(POSITION0, 1.0); gl_PointSize = TEXCOORD0; })",
                           R"(uniform sampler2D sprite; out vec4 result;
        void main() { result = texture(sprite, gl_PointCoord); })");
    ASSERT_TRUE(program);
    // The sampler reads stage 0, where the texture is set below.
    program->SetSamplerStage(program->FindUniform("sprite"), 0);
    // The particle format: a position and one texture coordinate, 16 bytes; the second sprite
    // asks for more than the device can draw.
    D3DCAPS9 caps{};
    device_->GetDeviceCaps(&caps);
    // Two points of four floats each. (-0.5, 0.5) at size 40 lands at pixel ((-0.5 + 1) / 2 x 320,
    // (1 - 0.5) / 2 x 240) = (80, 60); (0.5, -0.5) at size 10000 lands at (240, 180).
    const std::vector<float> points = {-0.5f, 0.5f, 0.5f, 40.0f, 0.5f, -0.5f, 0.5f, 10000.0f};
    IDirect3DVertexBuffer9* vb = Buffer(device_, points, 0x30102);

    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device_->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device_->SetTexture(0, texture);
    // Point filtering, so each quadrant shows one texel's exact colour.
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    ASSERT_EQ(device_->SetFVF(0x30102), D3D_OK);
    device_->SetStreamSource(0, vb, 0, 16);
    SetShaderProgram(device_, program.get());
    // Only the first point, at vertex 0.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
    SetShaderProgram(device_, nullptr);
    device_->EndScene();
    Picture p;
    ASSERT_TRUE(PresentAndCapture(device_, &p));
    p.Save("point_sprite");

    // The sprite is centred at (80, 60), 40 pixels wide: quadrants in texel order.
    const int cx = kWidth / 4, cy = kHeight / 4;
    // Ten pixels from the centre in each direction lands in one quadrant each, matching the texels
    // with the top-left texel in the top-left.
    EXPECT_EQ(p.At(cx - 10, cy - 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.At(cx + 10, cy - 10), (Rgb{0, 255, 0}));
    EXPECT_EQ(p.At(cx - 10, cy + 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(p.At(cx + 10, cy + 10), (Rgb{255, 255, 255}));
    // 19 pixels out is still inside the half-width of 20; 21 pixels out on either side is outside.
    EXPECT_EQ(p.At(cx - 19, cy - 19), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.At(cx - 21, cy), (Rgb{0, 0, 0}));
    EXPECT_EQ(p.At(cx + 21, cy), (Rgb{0, 0, 0}));

    // The oversized sprite is drawn at the device's largest size, no larger.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    device_->BeginScene();
    SetShaderProgram(device_, program.get());
    // Only the second point, at vertex 1.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 1, 1), D3D_OK);
    SetShaderProgram(device_, nullptr);
    device_->EndScene();
    ASSERT_TRUE(PresentAndCapture(device_, &p));
    p.Save("point_sprite_clamped");
    // With MaxPointSize 64, half is 32: pixel 240 - 30 = 210 must be lit and 240 - 34 = 206 must
    // be black.
    const int half = static_cast<int>(caps.MaxPointSize) / 2;
    const int x = kWidth * 3 / 4, y = kHeight * 3 / 4;
    EXPECT_NE(p.At(x - half + 2, y), (Rgb{0, 0, 0}));
    // A maximum so large that the sprite's left edge leaves the screen (half over 238) leaves no
    // pixel to check.
    if (x - half - 2 >= 0) {
        EXPECT_EQ(p.At(x - half - 2, y), (Rgb{0, 0, 0}));
    }

    vb->Release();
    texture->Release();
}

TEST_F(DrawTest, BlendingAddsOrWeighsBySourceColour) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    struct Vertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    auto quad = [](D3DCOLOR c) {
        // Two triangles covering the whole screen, all in the case's source colour.
        return std::vector<Vertex>{{-1, -1, 0.5f, c}, {-1, 1, 0.5f, c}, {1, 1, 0.5f, c},
                                   {-1, -1, 0.5f, c}, {1, 1, 0.5f, c}, {1, -1, 0.5f, c}};
    };
    struct Case {
        const char* name;
        D3DBLEND src, dst;
        D3DCOLOR background, source;
        Rgb expected;
    } cases[] = {
        {"additive", D3DBLEND_ONE, D3DBLEND_ONE, D3DCOLOR_XRGB(64, 32, 16), D3DCOLOR_XRGB(16, 32, 48), {80, 64, 64}},
        {"additive_saturates", D3DBLEND_ONE, D3DBLEND_ONE, D3DCOLOR_XRGB(200, 0, 0), D3DCOLOR_XRGB(100, 0, 0), {255, 0, 0}},
        // source x source + destination x (1 - source)
        {"source_colour", D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, D3DCOLOR_XRGB(200, 100, 0),
         D3DCOLOR_XRGB(128, 255, 0), {164, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DVertexBuffer9* vb = Buffer(device_, quad(c.source));
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, c.background, 1.0f, 0);
        device_->BeginScene();
        // Only the target is cleared, so depth testing is turned off to keep the previous case's
        // depth values from rejecting this quad.
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, c.src);
        device_->SetRenderState(D3DRS_DESTBLEND, c.dst);
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device_->SetStreamSource(0, vb, 0, sizeof(Vertex));
        EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        device_->EndScene();
        Picture p;
        ASSERT_TRUE(PresentAndCapture(device_, &p));
        p.Save(std::string("blend_") + c.name);
        EXPECT_TRUE(Near(p.At(kWidth / 2, kHeight / 2), c.expected, 2));
        // Both the centre and the corner pixel must show the blend, each within 2.
        EXPECT_TRUE(Near(p.At(0, 0), c.expected, 2));
        vb->Release();
    }
}

// A texture drawn at an eighth of its size samples a smaller level only when mipmapping is on.
TEST_F(DrawTest, MipLevelsFollowTheMipFilter) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the full chain: 64, 32, 16, 8, 4, 2, 1 is seven levels.
    ASSERT_EQ(device_->CreateTexture(64, 64, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 7u);
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(level, &desc);
        EXPECT_EQ(desc.Width, 64u >> level);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        // Level 0 is red and every smaller level green, so green at a pixel means a smaller level
        // was sampled.
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                    level == 0 ? D3DCOLOR_XRGB(255, 0, 0) : D3DCOLOR_XRGB(0, 255, 0);
        texture->UnlockRect(level);
    }
    struct Vertex {
        float x, y, z, u, v;
    };
    // 8 x 8 pixels at the top-left corner.
    const float right = -1 + 16.0f / kWidth, bottom = 1 - 16.0f / kHeight;
    // The strip runs top-left, top-right, bottom-left, bottom-right, with the whole texture mapped
    // onto 8 x 8 pixels, 8 texels per pixel.
    const Vertex quad[4] = {{-1, 1, 0.5f, 0, 0}, {right, 1, 0.5f, 1, 0}, {-1, bottom, 0.5f, 0, 1}, {right, bottom, 0.5f, 1, 1}};
    for (DWORD mip : {D3DTEXF_NONE, D3DTEXF_POINT}) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device_->BeginScene();
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetTexture(0, texture);
        device_->SetSamplerState(0, D3DSAMP_MIPFILTER, mip);
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
        device_->EndScene();
        Picture p;
        ASSERT_TRUE(PresentAndCapture(device_, &p));
        // Without a mip filter only level 0 is read (red); with point mip filtering a smaller
        // level is read (green).
        EXPECT_EQ(p.At(4, 4), mip == D3DTEXF_NONE ? (Rgb{255, 0, 0}) : (Rgb{0, 255, 0})) << "mip filter " << mip;
        // (12, 4) lies right of the 8-pixel quad.
        EXPECT_EQ(p.At(12, 4), (Rgb{0, 0, 0}));
    }
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT offset = 1, stride = 1;
    // Offset and stride start at 1 so that any value the call writes back differs from them.
    device_->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, nullptr);  // a draw from memory leaves stream 0 unset
    texture->Release();
}

// Two devices share the one GL context: each must find its own states again after the other drew.
TEST_F(DrawTest, AnotherDeviceDrawingInBetweenChangesNothing) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    // A second visible window of 64 x 64 at (400, 0), of the test window class, so each device has
    // a window of its own.
    HWND other =
        CreateWindowExA(0, kTestWindowClass, "", WS_POPUP | WS_VISIBLE, 400, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    D3DPRESENT_PARAMETERS p = WindowedParameters();
    p.hDeviceWindow = other;
    IDirect3DDevice9* second = CreateWindowedDevice(&p);
    ASSERT_NE(second, nullptr);
    struct Vertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    const D3DCOLOR c = D3DCOLOR_XRGB(16, 32, 48);
    const Vertex top[4] = {{-1, 1, 0.5f, c}, {1, 1, 0.5f, c}, {-1, 0, 0.5f, c}, {1, 0, 0.5f, c}};
    const Vertex bottom[4] = {{-1, 0, 0.5f, c}, {1, 0, 0.5f, c}, {-1, -1, 0.5f, c}, {1, -1, 0.5f, c}};
    // `draw` sets the same states on every call. The first device's second call repeats its own
    // earlier values, so the bottom quad blends correctly only if those values still take effect
    // after the second device changed the shared context.
    auto draw = [&](IDirect3DDevice9* device, const Vertex* quad, bool blend) {
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    };
    // The first device's frame has the second's whole frame in the middle of it.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(64, 32, 16), 1.0f, 0);
    device_->BeginScene();
    draw(device_, top, true);
    // The second device's whole frame, from clear to present, happens inside the first device's
    // scene.
    second->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    second->BeginScene();
    // The second device draws with blending off, the opposite of the first device's setting.
    draw(second, top, false);
    second->EndScene();
    second->Present(nullptr, nullptr, nullptr, nullptr);
    draw(device_, bottom, true);
    device_->EndScene();
    Picture picture;
    ASSERT_TRUE(PresentAndCapture(device_, &picture));
    // The top half is drawn before the second device's frame and the bottom half after it; both
    // must show the additive blend.
    EXPECT_EQ(picture.At(10, 10), (Rgb{80, 64, 64}));
    EXPECT_EQ(picture.At(10, kHeight - 10), (Rgb{80, 64, 64}));
    second->Release();
    // The window is destroyed only after the device on it has been released.
    DestroyWindow(other);
}

// Uniforms set between draws apply to the next draw, arrays included, and only to the program
// they were set on.
TEST_F(DrawTest, UniformsTakeEffectAtTheNextDraw) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    auto program = Program(R"(
        in vec3 POSITION0;
        uniform mat4 place[2];
        uniform float which;
        void main() { gl_Position = vec4(POSITION0, 1.0) * place[int(which)]; })",
                           R"(uniform vec4 colour; out vec4 result; void main() { result = colour; })");
    ASSERT_TRUE(program);
    struct Vertex {
        float x, y, z;
    };
    // A quad over the top-left quarter, moved by the matrix chosen with `which`.
    const Vertex quad[4] = {{-1, 1, 0.5f}, {0, 1, 0.5f}, {-1, 0, 0.5f}, {0, 0, 0.5f}};
    const float place[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,   // stays
                             1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, -1, 0, 1};  // to the bottom-right
    // Both matrices are set once, before either draw.
    program->SetMatrixArray(program->FindUniform("place"), place, 2);
    const int colour = program->FindUniform("colour"), which = program->FindUniform("which");
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    device_->BeginScene();
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetFVF(D3DFVF_XYZ);
    platform::d3d9::SetShaderProgram(device_, program.get());
    // Uniforms are set after the program is selected and before each draw.
    program->SetVector(colour, red);
    program->SetFloat(which, 0);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    // These values must reach only the second draw: the first draw has to have used red and matrix
    // 0 already.
    program->SetVector(colour, green);
    program->SetFloat(which, 1);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    platform::d3d9::SetShaderProgram(device_, nullptr);
    device_->EndScene();
    Picture p;
    ASSERT_TRUE(PresentAndCapture(device_, &p));
    EXPECT_EQ(p.At(10, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.At(kWidth - 10, kHeight - 10), (Rgb{0, 255, 0}));
    // The top-right quarter stays black, so neither quad went there.
    EXPECT_EQ(p.At(kWidth - 10, 10), (Rgb{0, 0, 0}));
}

// A scene lets the compiler's built-in functions go: programs made after one still have them.
TEST_F(DrawTest, ProgramsMadeAfterASceneBeganUseBuiltInFunctions) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    const char* vertex = "in vec3 POSITION0; void main() { gl_Position = vec4(clamp(POSITION0, -1.0, 1.0), 1.0); }";
    const char* fragment = R"(uniform vec4 colour; out vec4 result;
        void main() { result = vec4(normalize(colour.rgb), mix(0.0, 1.0, exp2(0.0))); })";
    struct Vertex {
        float x, y, z;
    };
    // The quad reaches -2 to 2, and the vertex program's clamp brings it to the full screen.
    const Vertex quad[4] = {{-2, 2, 0.5f}, {2, 2, 0.5f}, {-2, -2, 0.5f}, {2, -2, 0.5f}};
    for (const float blue : {0.0f, 4.0f}) {
        // A new program each iteration; the second is compiled after the first scene has begun and
        // ended.
        auto program = Program(vertex, fragment);
        ASSERT_TRUE(program);
        // normalize(0, 3, 0) is (0, 1, 0), green 255. normalize(0, 3, 4) is (0, 0.6, 0.8), about
        // 153 and 204. Alpha is mix(0, 1, exp2(0)) = 1.
        const float colour[4] = {0, 3, blue, 1};
        program->SetVector(program->FindUniform("colour"), colour);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetFVF(D3DFVF_XYZ);
        SetShaderProgram(device_, program.get());
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        SetShaderProgram(device_, nullptr);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        Picture p;
        ASSERT_TRUE(PresentAndCapture(device_, &p));
        EXPECT_TRUE(Near(p.At(kWidth / 2, kHeight / 2), {0, blue ? 153 : 255, blue ? 204 : 0}, 2)) << "blue " << blue;
    }
}

TEST_F(DrawTest, ShaderErrorsAreReportedWithTheStage) {
    device_ = CreateWindowedDevice();
    std::string error;
    EXPECT_FALSE(platform::d3d9::ShaderProgram::Create("void main() { undefined(); }", "void main() {}", &error));
    // rfind with position 0 matches only at the start, so the error must begin with the stage's
    // prefix.
    EXPECT_EQ(error.rfind("vertex program: ", 0), 0u) << error;
    EXPECT_FALSE(platform::d3d9::ShaderProgram::Create("void main() { gl_Position = vec4(0.0); }",
                                                       "void main() { nonsense }", &error));
    EXPECT_EQ(error.rfind("fragment program: ", 0), 0u) << error;
    // A #version line of its own is accepted.
    auto program = Program("#version 330 core\nvoid main() { gl_Position = vec4(0.0); }",
                           "out vec4 c; void main() { c = vec4(1.0); }");
    EXPECT_TRUE(program);
    // A uniform the program does not have gives -1.
    EXPECT_EQ(program->FindUniform("missing"), -1);
}

}  // namespace
}  // namespace d3d9_test
