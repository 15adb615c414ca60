// The overlay font: "Tahoma" through fontconfig, text in its colour from the rectangle's top-left,
// blanks kept, and the device states as they were before.
#include <algorithm>

#include "d3dx9/font_face.h"
#include "device_fixture.h"

namespace {

// Bounding box and colour summary of every lit pixel in a frame. The box starts inverted, with
// left and top at 1 << 30 and right and bottom at -1, so a frame with no lit pixel keeps right at
// -1, which the DT_CALCRECT test checks. greyOnly stays true only while every lit pixel has equal
// red, green and blue, and brightest holds the largest red value seen.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool greyOnly = true;
    int brightest = 0;
};

// Walks the frame as packed 32-bit pixels, with red in bits 16 to 23, green in 8 to 15 and blue in
// 0 to 7, in rows of width pixels. Index i maps to x = i % width and y = i / width, so with width
// 256, i = 300 gives x 44 and y 1.
Ink InkOf(const std::vector<uint32_t>& frame, int width) {
    Ink ink;
    for (size_t i = 0; i < frame.size(); ++i) {
        const int r = (frame[i] >> 16) & 0xff, g = (frame[i] >> 8) & 0xff, b = frame[i] & 0xff;
        // Alpha is not read, so a pixel counts as ink as soon as any colour channel is non-zero.
        if (r + g + b == 0) continue;
        const int x = int(i) % width, y = int(i) / width;
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        ink.greyOnly = ink.greyOnly && r == g && g == b;
        // Only red is tracked, and for grey text it equals the other two channels.
        ink.brightest = std::max(ink.brightest, r);
    }
    return ink;
}

}  // namespace

TEST(FontFace, TahomaResolvesToAnInstalledSansFaceAtTheCharacterHeight) {
    // A negative height asks for a character height and a positive one for a cell height, as the
    // second half of this test shows; 400 is the weight.
    auto face = platform::d3dx9::FontFace::Open("Tahoma", -15, 400, false);
    ASSERT_NE(face, nullptr);
    // The resolved file path must contain "Sans", and it is printed when the check fails.
    EXPECT_NE(face->File().find("Sans"), std::string::npos) << face->File();
    // A 15-pixel character height: capitals about 11 pixels tall; the cell a little above 15.
    const auto h = face->Render('H');
    EXPECT_NEAR(h.height, 11, 1);
    EXPECT_GE(face->LineHeight(), 15);
    EXPECT_LE(face->LineHeight(), 20);
    // A cell height of 20 asks for a smaller em than a character height of 20.
    auto cell = platform::d3dx9::FontFace::Open("Tahoma", 20, 400, false);
    auto character = platform::d3dx9::FontFace::Open("Tahoma", -20, 400, false);
    // The cell-height face's line height lands on the requested 20 within one pixel, so its
    // capitals come out shorter than those of the -20 face.
    EXPECT_NEAR(cell->LineHeight(), 20, 1);
    EXPECT_LT(cell->Render('H').height, character->Render('H').height);
}

// Fixture that owns one ID3DXFont on the device from DeviceTest. Each test calls Create before
// Draw, because Draw uses font_ without checking it.
class FontTest : public fxtest::DeviceTest {
protected:
    void TearDown() override {
        // Released before the base tear-down, so the font goes before the device fixture does. The
        // release is skipped when Create never produced a font.
        if (font_) font_->Release();
        DeviceTest::TearDown();
    }
    void Create() {
        // Makes the same request as the FontFace test: character height 15, weight 400, Tahoma. A
        // failing ASSERT in this helper returns only from Create, not from the calling test.
        ASSERT_EQ(D3DXCreateFontA(device_, -15, 0, 400, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, "Tahoma", &font_),
                  S_OK);
    }
    // As the overlay draws a line: a row of 20 pixels, 20 short of the right edge.
    Ink Draw(const char* text, LONG top = 0) {
        // For a 256-pixel-wide frame, the rectangle runs from x 0 to 236 and from top to top + 20.
        RECT rect{0, top, LONG(width_) - 20, top + 20};
        // Cleared first so that InkOf sees only this call's text.
        Clear();
        device_->BeginScene();
        // A count of -1 reads the string up to its terminator, and a null sprite leaves the font
        // to draw on its own. 0xffc8c8c8 is opaque grey with 0xc8, that is 200, in each channel,
        // which is where the tests' brightest value of 200 comes from.
        font_->DrawTextA(nullptr, text, -1, &rect, DT_NOCLIP, 0xffc8c8c8);
        device_->EndScene();
        return InkOf(Frame(), int(width_));
    }
    ID3DXFont* font_ = nullptr;
};

TEST_F(FontTest, DrawsTheFrameRateLineInGreyFromTheTopLeft) {
    Create();
    // A 256 x 48 frame leaves room for the second line in rows 20 to 39.
    Resize(256, 48);
    const Ink ink = Draw("60.00 fps (640x480x32)");
    SavePng("font_overlay");
    // Ink starts at most 2 pixels from the left edge and 1 to 5 rows down, the gap above the
    // glyphs. It ends by row 19, inside the 20-row rectangle.
    EXPECT_LE(ink.left, 2);
    EXPECT_LE(ink.top, 5);
    EXPECT_GE(ink.top, 1);
    EXPECT_LE(ink.bottom, 19);
    EXPECT_GT(ink.right, 120);  // 22 characters of a 15-pixel face
    EXPECT_LT(ink.right, 200);
    // Grey only, with a brightest red of exactly 200: the text colour arrives unchanged wherever a
    // glyph fully covers a pixel.
    EXPECT_TRUE(ink.greyOnly);
    EXPECT_EQ(ink.brightest, 200);
    // The overlay's second line, a row lower.
    const Ink second = Draw("60.00 fps (640x480x32)", 20);
    // Moving the rectangle 20 rows down shifts the ink by exactly 20 rows and leaves its
    // horizontal extent alone.
    EXPECT_EQ(second.top, ink.top + 20);
    EXPECT_EQ(second.right, ink.right);
    // Without DT_NOCLIP the text is cut to its rectangle.
    RECT narrow{0, 0, 40, 20};
    Clear();
    device_->BeginScene();
    // Flags 0 drop DT_NOCLIP. The 22 characters reach past x 120 unclipped, so ink that ends
    // before x 40 shows the clip.
    font_->DrawTextA(nullptr, "60.00 fps (640x480x32)", -1, &narrow, 0, 0xffc8c8c8);
    device_->EndScene();
    EXPECT_LT(InkOf(Frame(), int(width_)).right, 40);
}

TEST_F(FontTest, RunsOfBlanksAreKept) {
    Create();
    // The ']' gives a visible right edge after each run of blanks.
    const Ink one = Draw("F ]");
    const Ink eight = Draw("F        ]");
    const Ink space = Draw(" ]");
    const Ink none = Draw("]");
    // Advance of one blank: how far ']' moves when a single space precedes it, since that ']' is
    // the only ink in both frames.
    const int advance = space.left - none.left;
    // Guards against blanks collapsing to nothing, in which case the next check would pass as 0 ==
    // 0.
    ASSERT_GT(advance, 2);
    // Seven more blanks push the ']' seven advances further; with an advance of 4, the right edges
    // differ by 28.
    EXPECT_EQ(eight.right - one.right, 7 * advance);
}

TEST_F(FontTest, LeavesTheDeviceStatesAsTheyWere) {
    // Sets blending, point sprites, depth, culling, lighting, a texture with its sampler states,
    // an FVF and a stream. It then draws text and reads every one of them back unchanged.
    Create();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    // The FVF value here is the same one set below and checked after drawing; stream 0 gets a
    // stride of 16.
    ASSERT_EQ(device_->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0x30102, D3DPOOL_MANAGED, &buffer, nullptr), S_OK);
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_ALPHABLENDENABLE, TRUE},  {D3DRS_SRCBLEND, D3DBLEND_ONE},     {D3DRS_DESTBLEND, D3DBLEND_ONE},
        {D3DRS_POINTSPRITEENABLE, TRUE}, {D3DRS_POINTSCALEENABLE, TRUE},     {D3DRS_DITHERENABLE, TRUE},
        {D3DRS_ZENABLE, FALSE},          {D3DRS_CULLMODE, D3DCULL_CCW},      {D3DRS_LIGHTING, FALSE}};
    for (auto [s, v] : states) device_->SetRenderState(s, v);
    device_->SetTexture(0, texture);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device_->SetFVF(0x30102);
    device_->SetStreamSource(0, buffer, 0, 16);

    // Draw clears the frame and draws inside its own BeginScene and EndScene.
    Draw("60.00 fps");

    for (auto [s, v] : states) {
        DWORD now = 0;
        device_->GetRenderState(s, &now);
        EXPECT_EQ(now, v) << "render state " << s;
    }
    DWORD value = 0;
    device_->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_LINEAR));
    device_->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, DWORD(D3DTADDRESS_WRAP));
    IDirect3DBaseTexture9* stage = nullptr;
    device_->GetTexture(0, &stage);
    EXPECT_EQ(stage, texture);
    // GetTexture hands back a counted reference, which is released here; the stream buffer below
    // is handled the same way.
    if (stage) stage->Release();
    DWORD fvf = 0;
    device_->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0x30102u);
    IDirect3DVertexBuffer9* stream = nullptr;
    // offset starts at 1, so the check for 0 shows that GetStreamSource wrote it.
    UINT offset = 1, stride = 0;
    device_->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, buffer);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(stride, 16u);
    if (stream) stream->Release();
    buffer->Release();
    texture->Release();
}

TEST_F(FontTest, LostAndResetTwiceThenDrawsAgain) {
    Create();
    // Each of the four calls must succeed even when repeated, and afterwards the font must still
    // draw its colour at full brightness.
    EXPECT_EQ(font_->OnLostDevice(), S_OK);
    EXPECT_EQ(font_->OnLostDevice(), S_OK);
    // Reset takes a writable pointer, so a copy keeps params_ as the fixture set it.
    D3DPRESENT_PARAMETERS pp = params_;
    ASSERT_EQ(device_->Reset(&pp), S_OK);
    EXPECT_EQ(font_->OnResetDevice(), S_OK);
    EXPECT_EQ(font_->OnResetDevice(), S_OK);
    EXPECT_EQ(Draw("S").brightest, 200);
}

TEST_F(FontTest, CalcRectMeasuresWithoutDrawing) {
    Create();
    // A rectangle of zero height at y 10, which DT_CALCRECT grows to fit the text.
    RECT rect{0, 10, 60, 10};
    Clear();
    const INT height = font_->DrawTextA(nullptr, "one\ntwo", -1, &rect, DT_CALCRECT, 0xffffffff);
    // The returned height equals the grown rectangle's height.
    EXPECT_EQ(rect.bottom - rect.top, height);
    EXPECT_GT(rect.right, 20);  // the wider line's advance
    EXPECT_LT(rect.right, 60);
    EXPECT_GT(height, 30);  // two lines of a 15-pixel face
    // right is still -1 from Ink's starting value, so measuring drew no pixel.
    EXPECT_EQ(InkOf(Frame(), int(width_)).right, -1);
}
