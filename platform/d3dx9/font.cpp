// ID3DXFont: the glyphs of Windows-1252 in one atlas texture, drawn as textured quads by a small
// program of its own. DrawTextA saves what it sets on the device and puts it back.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "d3d9/com_object.h"
#include "d3d9/shader_program.h"
#include "d3dx9/font_face.h"
#include "platform/d3dx9core.h"

namespace {

using platform::d3d9::ComObject;
using platform::d3d9::ComRef;
using platform::d3d9::ShaderProgram;
using platform::d3dx9::FontFace;

constexpr int kFirstCharacter = 32;  // controls draw nothing
// 224 glyphs, for codes 32 to 255; a glyph's index is its code minus kFirstCharacter.
constexpr int kCharacters = 256 - kFirstCharacter;
// The atlas width is fixed; its height grows to the next power of two that fits every row.
constexpr UINT kAtlasWidth = 512;
// Matches QuadVertex: three position floats, then one pair of texture coordinates.
constexpr DWORD kQuadFvf = D3DFVF_XYZ | D3DFVF_TEX1;

struct QuadVertex {
    float x, y, z, u, v;
};

// Maps pixel positions to clip space with y pointing down. With viewport (0, 0, 800, 600), pixel
// (400, 150) gives p = (0.5, 0.25) and clip position (0, 0.5).
constexpr const char* kVertexSource = R"(
in vec3 POSITION0;
in vec2 TEXCOORD0;
uniform vec4 viewport;  // x, y, width, height in pixels
out vec2 uv;
void main() {
    vec2 p = (POSITION0.xy - viewport.xy) / viewport.zw;
    gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
    uv = TEXCOORD0;
}
)";
// The atlas holds coverage in alpha only, so the colour comes wholly from the uniform and its
// alpha is scaled by coverage.
constexpr const char* kFragmentSource = R"(
in vec2 uv;
uniform sampler2D glyphs;
uniform vec4 colour;
out vec4 result;
void main() {
    result = vec4(colour.rgb, colour.a * texture(glyphs, uv).a);
}
)";

// What DrawTextA changes, with the value each had before.
constexpr D3DRENDERSTATETYPE kRenderStates[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,  D3DRS_DESTBLEND,
                                                D3DRS_BLENDOP,          D3DRS_ZENABLE,   D3DRS_CULLMODE,
                                                D3DRS_ALPHATESTENABLE,  D3DRS_FILLMODE,  D3DRS_SCISSORTESTENABLE};
// Paired by index with kRenderStates: standard alpha blending, no depth test, no culling, no alpha
// or scissor test, and solid fill.
constexpr DWORD kRenderValues[] = {TRUE,          D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                                   D3DBLENDOP_ADD, FALSE,            D3DCULL_NONE,
                                   FALSE,         D3DFILL_SOLID,     FALSE};
constexpr D3DSAMPLERSTATETYPE kSamplerStates[] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MINFILTER,
                                                  D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER};
// Paired by index with kSamplerStates: clamped point sampling without mipmaps, suited to quads
// that put one texel on one pixel.
constexpr DWORD kSamplerValues[] = {D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE};

// Saves at construction, and restores at destruction, what Draw changes: the listed render states,
// the stage 0 sampler states and texture, the vertex format, stream 0 and the bound program.
// Copying is deleted so that the same states cannot be restored twice.
class DeviceStates {
public:
    explicit DeviceStates(IDirect3DDevice9* device) : device_(device) {
        for (size_t i = 0; i < std::size(kRenderStates); ++i) device->GetRenderState(kRenderStates[i], &render_[i]);
        for (size_t i = 0; i < std::size(kSamplerStates); ++i) device->GetSamplerState(0, kSamplerStates[i], &sampler_[i]);
        IDirect3DBaseTexture9* texture = nullptr;
        device->GetTexture(0, &texture);
        texture_ = ComRef<IDirect3DBaseTexture9>(texture);
        IDirect3DVertexDeclaration9* declaration = nullptr;
        device->GetVertexDeclaration(&declaration);
        declaration_ = ComRef<IDirect3DVertexDeclaration9>(declaration);
        device->GetFVF(&fvf_);
        IDirect3DVertexBuffer9* stream = nullptr;
        device->GetStreamSource(0, &stream, &streamOffset_, &streamStride_);
        stream_ = ComRef<IDirect3DVertexBuffer9>(stream);
        program_ = platform::d3d9::GetShaderProgram(device);
    }
    ~DeviceStates() {
        for (size_t i = 0; i < std::size(kRenderStates); ++i) device_->SetRenderState(kRenderStates[i], render_[i]);
        for (size_t i = 0; i < std::size(kSamplerStates); ++i) device_->SetSamplerState(0, kSamplerStates[i], sampler_[i]);
        device_->SetTexture(0, texture_.get());
        // An FVF set last shows as its implied declaration too; setting the FVF restores either.
        if (fvf_) device_->SetFVF(fvf_);
        else device_->SetVertexDeclaration(declaration_.get());
        device_->SetStreamSource(0, stream_.get(), streamOffset_, streamStride_);
        platform::d3d9::SetShaderProgram(device_, program_);
    }
    DeviceStates(const DeviceStates&) = delete;
    DeviceStates& operator=(const DeviceStates&) = delete;

private:
    // Not owned; the Font's own reference keeps the device alive while Draw runs.
    IDirect3DDevice9* device_;
    DWORD render_[std::size(kRenderStates)] = {};
    DWORD sampler_[std::size(kSamplerStates)] = {};
    ComRef<IDirect3DBaseTexture9> texture_;
    ComRef<IDirect3DVertexDeclaration9> declaration_;
    DWORD fvf_ = 0;
    ComRef<IDirect3DVertexBuffer9> stream_;
    UINT streamOffset_ = 0, streamStride_ = 0;
    // Borrowed: the program bound before drawing, put back as it was.
    ShaderProgram* program_ = nullptr;
};

// x, y, width and height locate the glyph's bitmap in the atlas; left and top place it relative to
// the pen and the baseline; advance moves the pen.
struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas
    int left = 0, top = 0, advance = 0;
};

class Font final : public ComObject<ID3DXFont> {
public:
    explicit Font(IDirect3DDevice9* device) { device_.Set(device); }
    // Unbinds the text program if it is still current, because the unique_ptr frees it after this
    // body.
    ~Font() override {
        if (platform::d3d9::GetShaderProgram(device_.get()) == program_.get())
            platform::d3d9::SetShaderProgram(device_.get(), nullptr);
    }

    // The face is needed no further: what is drawn comes from the atlas and the face's metrics.
    HRESULT Build(const FontFace& face) {
        ascent_ = face.Ascent();
        lineHeight_ = face.LineHeight();
        std::string error;
        program_ = ShaderProgram::Create(kVertexSource, kFragmentSource, &error);
        if (!program_) return E_FAIL;
        viewportUniform_ = program_->FindUniform("viewport");
        colourUniform_ = program_->FindUniform("colour");
        // The glyph sampler reads stage 0, where Draw binds the atlas.
        program_->SetSamplerStage(program_->FindUniform("glyphs"), 0);
        return BuildAtlas(face);
    }

    INT DrawTextA(LPD3DXSPRITE, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR color) override {
        if (!text || !rect) return 0;
        // A negative count means NUL-terminated text. The sprite argument is not used.
        const size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
        std::vector<QuadVertex> vertices;
        int width = 0;
        const int lines = Layout(text, length, *rect, format, vertices, width);
        const int height = lines * lineHeight_;
        // DT_CALCRECT only measures: the rectangle is set to the widest line and to the line count
        // times the line height, and nothing is drawn. Two lines at a line height of 16 return 32.
        if (format & DT_CALCRECT) {
            rect->right = rect->left + width;
            rect->bottom = rect->top + height;
            return height;
        }
        if (!vertices.empty()) Draw(vertices, color);
        return height;
    }

    // The atlas is in the managed pool and the program in the shared context: a reset keeps both.
    HRESULT OnLostDevice() override { return S_OK; }
    HRESULT OnResetDevice() override { return S_OK; }

private:
    HRESULT BuildAtlas(const FontFace& face) {
        std::vector<platform::d3dx9::GlyphBitmap> bitmaps;
        // Shelf packing from (1, 1), with a one-texel gap after each glyph and below each row to
        // keep neighbouring glyphs apart.
        int x = 1, y = 1, rowHeight = 0;
        for (int c = 0; c < kCharacters; ++c) {
            bitmaps.push_back(face.Render(static_cast<unsigned char>(kFirstCharacter + c)));
            const auto& b = bitmaps.back();
            // A glyph that would pass the right edge, counting its gap, starts a new row below the
            // tallest glyph of the current one.
            if (x + b.width + 1 > int(kAtlasWidth)) x = 1, y += rowHeight + 1, rowHeight = 0;
            glyphs_[c] = {x, y, b.width, b.height, b.left, b.top, b.advance};
            x += b.width + 1;
            rowHeight = std::max(rowHeight, b.height);
        }
        UINT atlasHeight = 1;
        while (atlasHeight < UINT(y + rowHeight + 1)) atlasHeight *= 2;
        if (atlasHeight > 4096) return E_FAIL;
        IDirect3DTexture9* texture = nullptr;
        // Coverage only: the program takes the colour from its uniform.
        HRESULT hr = device_->CreateTexture(kAtlasWidth, atlasHeight, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &texture, nullptr);
        if (FAILED(hr)) return hr;
        atlas_ = ComRef<IDirect3DTexture9>(texture);
        atlasHeight_ = atlasHeight;
        D3DLOCKED_RECT locked{};
        if (FAILED(hr = texture->LockRect(0, &locked, nullptr, 0))) return hr;
        // Cleared row by row because Pitch may exceed the width, so the gaps read as zero
        // coverage.
        for (UINT row = 0; row < atlasHeight; ++row)
            std::memset(static_cast<BYTE*>(locked.pBits) + size_t(locked.Pitch) * row, 0, kAtlasWidth);
        for (int c = 0; c < kCharacters; ++c) {
            const auto& b = bitmaps[c];
            // Coverage rows are packed at the glyph's width, while atlas rows are Pitch bytes
            // apart.
            for (int gy = 0; gy < b.height; ++gy)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + size_t(locked.Pitch) * (glyphs_[c].y + gy) + glyphs_[c].x,
                            b.coverage.data() + size_t(gy) * b.width, size_t(b.width));
        }
        return texture->UnlockRect(0);
    }

    // Quads of every glyph with ink, lines broken at '\n' (a "\r\n" pair counts once) unless
    // DT_SINGLELINE; without DT_NOCLIP each quad is cut to the rectangle. Returns the line count
    // and the widest line's advance.
    int Layout(const char* text, size_t length, const RECT& rect, DWORD format, std::vector<QuadVertex>& out,
               int& width) const {
        // The pen starts at the rectangle's left edge, and the first baseline lies one ascent
        // below its top.
        int lines = 1;
        width = 0;
        float penX = float(rect.left);
        float baseline = float(rect.top + ascent_);
        for (size_t i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            // With DT_SINGLELINE, line breaks fall through and, being below 32, draw nothing and
            // do not advance the pen.
            if ((c == '\n' || c == '\r') && !(format & DT_SINGLELINE)) {
                if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
                // A line's width is the pen's travel, including the last glyph's advance.
                width = std::max(width, int(penX) - int(rect.left));
                ++lines;
                penX = float(rect.left);
                baseline += float(lineHeight_);
                continue;
            }
            // Other control characters neither draw nor advance.
            if (c < kFirstCharacter) continue;
            const AtlasGlyph& g = glyphs_[c - kFirstCharacter];
            if (g.width > 0 && g.height > 0) {
                float x0 = penX + float(g.left), y0 = baseline - float(g.top);
                float x1 = x0 + float(g.width), y1 = y0 + float(g.height);
                float u0 = float(g.x), v0 = float(g.y), u1 = float(g.x + g.width), v1 = float(g.y + g.height);
                // A glyph clipped away entirely still advances the pen, so later glyphs keep their
                // places.
                if (!(format & DT_NOCLIP) && !Clip(rect, x0, y0, x1, y1, u0, v0, u1, v1)) {
                    penX += float(g.advance);
                    continue;
                }
                // Texel coordinates are normalised only after clipping, so Clip can work in
                // texels.
                const float su = 1.0f / kAtlasWidth, sv = 1.0f / float(atlasHeight_);
                const QuadVertex a{x0, y0, 0, u0 * su, v0 * sv}, b{x1, y0, 0, u1 * su, v0 * sv},
                    d{x0, y1, 0, u0 * su, v1 * sv}, e{x1, y1, 0, u1 * su, v1 * sv};
                // Two triangles per quad: a-b-d and b-e-d.
                out.insert(out.end(), {a, b, d, b, e, d});
            }
            penX += float(g.advance);
        }
        // Counts the last line, which has no break after it.
        width = std::max(width, int(penX) - int(rect.left));
        return lines;
    }

    // Cuts a quad and its texel rectangle to `rect`; false when nothing is left.
    static bool Clip(const RECT& rect, float& x0, float& y0, float& x1, float& y1, float& u0, float& v0, float& u1,
                     float& v1) {
        const float l = std::max(x0, float(rect.left)), r = std::min(x1, float(rect.right));
        const float t = std::max(y0, float(rect.top)), b = std::min(y1, float(rect.bottom));
        if (l >= r || t >= b) return false;
        // Glyph quads map one texel to one pixel, so each texel coordinate moves by as much as its
        // edge: a quad from x 10 to 18 cut at a left edge of 12 gets u0 two texels further in.
        u0 += l - x0, u1 -= x1 - r, v0 += t - y0, v1 -= y1 - b;
        x0 = l, x1 = r, y0 = t, y1 = b;
        return true;
    }

    void Draw(const std::vector<QuadVertex>& vertices, D3DCOLOR color) {
        IDirect3DDevice9* device = device_.get();
        // The device's states are saved before anything changes, and the destructor restores them
        // when Draw returns.
        const DeviceStates saved(device);
        for (size_t i = 0; i < std::size(kRenderStates); ++i) device->SetRenderState(kRenderStates[i], kRenderValues[i]);
        for (size_t i = 0; i < std::size(kSamplerStates); ++i) device->SetSamplerState(0, kSamplerStates[i], kSamplerValues[i]);
        device->SetTexture(0, atlas_.get());
        device->SetFVF(kQuadFvf);
        D3DVIEWPORT9 viewport{};
        device->GetViewport(&viewport);
        // The current viewport lets the vertex program turn pixel positions into clip space.
        const float area[4] = {float(viewport.X), float(viewport.Y), float(viewport.Width), float(viewport.Height)};
        // D3DCOLOR is ARGB with 8 bits per channel: 0x80FF0000 gives (1, 0, 0, 128/255).
        const float colour[4] = {float((color >> 16) & 0xff) / 255, float((color >> 8) & 0xff) / 255,
                                 float(color & 0xff) / 255, float(color >> 24) / 255};
        program_->SetVector(viewportUniform_, area);
        program_->SetVector(colourUniform_, colour);
        platform::d3d9::SetShaderProgram(device, program_.get());
        // Six vertices per quad, so the triangle count is the vertex count divided by 3.
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                                sizeof(QuadVertex));
    }

    ComRef<IDirect3DDevice9> device_;
    int ascent_ = 0, lineHeight_ = 0;
    std::unique_ptr<ShaderProgram> program_;
    int viewportUniform_ = -1, colourUniform_ = -1;
    ComRef<IDirect3DTexture9> atlas_;
    UINT atlasHeight_ = 1;
    AtlasGlyph glyphs_[kCharacters];
};

}  // namespace

// Only the height, weight, italic flag and face name are used; width, mip levels, character set,
// precision, quality and pitch are ignored.
HRESULT D3DXCreateFontA(LPDIRECT3DDEVICE9 device, INT height, UINT, UINT weight, UINT, BOOL italic, DWORD, DWORD,
                        DWORD, DWORD, LPCSTR faceName, LPD3DXFONT* font) {
    if (!font) return D3DERR_INVALIDCALL;
    *font = nullptr;
    if (!device || !faceName) return D3DERR_INVALIDCALL;
    auto face = FontFace::Open(faceName, height, weight, italic != FALSE);
    if (!face) return E_FAIL;
    auto* created = new (std::nothrow) Font(device);
    if (!created) return E_OUTOFMEMORY;
    const HRESULT hr = created->Build(*face);
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *font = created;
    return S_OK;
}
