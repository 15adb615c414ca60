// The three shipped effects drawn on a small back buffer, compared with the formulas they stand
// for; and the effect runtime's contract: states saved and restored, late parameter changes,
// refused effects.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "d3d9/shader_program.h"
#include "device_fixture.h"

namespace {

using fxtest::Rgb;

// The same reader as the format test: the whole effect file from the build's effect directory, or
// an empty string when it cannot be opened.
std::string ReadEffect(const char* name) {
    std::ifstream in(std::string(OCELIVA_EFFECT_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Rows are the coefficients of u^3, u^2, u and 1: the spline point is (u^3, u^2, u, 1) x M / 6.
D3DXMATRIX Cubic(const float x[4], const float y[4], float z) {
    // Each entry is scaled by 6 so that the division by 6 returns the given coefficients. For
    // example, x = {0.8, -0.4, 0.2, -0.3} at u = 0.5 gives 0.1 - 0.1 + 0.1 - 0.3 = -0.2. Only x
    // and y vary with u; z is the constant z, and w comes out as 6 / 6 = 1.
    D3DXMATRIX m{};
    for (int row = 0; row < 4; ++row) {
        m.m[row][0] = 6 * x[row];
        m.m[row][1] = 6 * y[row];
    }
    m.m[3][2] = 6 * z;
    m.m[3][3] = 6;
    return m;
}

// One strand point holds nine weights choosing among the nine m_ms segments, the spline parameter
// u and the place s along the strand. That makes 11 floats, whose offsets 0 to 40 match the
// declaration in DrawStrands.
struct StrandVertex {
    float weights[9];
    float u, s;
};
static_assert(sizeof(StrandVertex) == 44);

// Three keyframes of position and normal, then uv, in 80 bytes. DrawBell's declaration uses
// offsets 0, 12 and 24 for positions, 36, 48 and 60 for normals, and 72 for uv.
struct BellVertex {
    float position[3][3];
    float normal[3][3];
    float uv[2];
};

// clip.x = P.z, clip.y = P.y: the bell quad fills the screen whatever its world placement.
D3DXMATRIX BellScreen() {
    // With row vectors, clip = P x M: _31 sends P.z to clip x and _22 keeps P.y as clip y. P.x is
    // dropped, and _43 and _44 fix depth at 0.5 and w at 1.
    D3DXMATRIX m{};
    m._22 = 1;
    m._31 = 1;
    m._43 = 0.5f;
    m._44 = 1;
    return m;
}

// Maps a channel in 0 to 1 to a byte: 0.5 gives 127.5, rounded to 128.
int Near(double channel) { return int(std::lround(channel * 255)); }

}  // namespace

class EffectTest : public fxtest::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Blending off writes each shader colour unmixed. The two point states are on for the
        // point lists that the particle and strand effects draw.
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        device_->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    }
    void TearDown() override {
        // Everything the fixture created is released before the base teardown.
        for (auto* e : effects_) e->Release();
        for (auto* t : textures_) t->Release();
        if (strandDeclaration_) strandDeclaration_->Release();
        if (bellDeclaration_) bellDeclaration_->Release();
        DeviceTest::TearDown();
    }

    ID3DXEffect* Effect(const char* file) {
        const std::string text = ReadEffect(file);
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        // On failure, the compiler's error text, if any, goes into the test message.
        EXPECT_EQ(D3DXCreateEffect(device_, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr, &effect,
                                   &errors),
                  S_OK)
            << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        if (errors) errors->Release();
        // Kept for release in TearDown, so callers must not release it.
        if (effect) effects_.push_back(effect);
        return effect;
    }

    // A 4 by 4 texture of one 0xRRGGBB colour, owned by the fixture until TearDown.
    IDirect3DTexture9* Solid(uint32_t rgb) {
        textures_.push_back(Texture(4, 4, std::vector<uint32_t>(16, rgb)));
        return textures_.back();
    }

    // One pass of the current technique around `draw`.
    template <typename Draw>
    void Run(ID3DXEffect* effect, Draw draw) {
        UINT passes = 0;
        // Each ASSERT returns from Run only. The current technique must have exactly one pass.
        ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
        ASSERT_EQ(passes, 1u);
        ASSERT_EQ(effect->Pass(0), S_OK);
        device_->BeginScene();
        draw();
        device_->EndScene();
        EXPECT_EQ(effect->End(), S_OK);
    }

    // One particle at the centre of the screen, as the particle system draws its cloud.
    void DrawParticle(ID3DXEffect* fx) {
        // Position (0, 0, 0.5) plus one more float: 16 bytes per vertex, the stride below.
        const float particle[4] = {0, 0, 0.5f, 0};
        Run(fx, [&] {
            device_->SetFVF(0x30102);
            device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, particle, 16);
        });
    }

    // A square sprite of `size` pixels (within one) at the centre of the frame.
    void ExpectCentredSprite(int size) {
        const auto frame = Frame();
        // Counts along the row and the column through the centre pixel (32, 32), allowing one
        // pixel either way.
        EXPECT_NEAR(LitRun(frame, 32, 32, true), size, 1);
        EXPECT_NEAR(LitRun(frame, 32, 32, false), size, 1);
    }

    // Strands seen through identity matrices: clip space is where the spline puts them.
    void PlaceStrands(ID3DXEffect* fx, const std::vector<D3DXMATRIX>& segments, float eyeZ) {
        // With identity matrices the spline output is clip space. The eye sits at (0, 0, eyeZ), so
        // with the tests' spline z of 0.5, eyeZ = -1999.5 puts the point 2000 away.
        const D3DXMATRIX identity = Identity();
        const D3DXVECTOR4 eye(0, 0, eyeZ, 1);
        fx->SetMatrix("modelViewProj", &identity);
        fx->SetMatrix("matrixWorld", &identity);
        fx->SetMatrixArray("m_ms", segments.data(), UINT(segments.size()));
        fx->SetVector("veye", &eye);
    }

    void DrawStrands(const std::vector<StrandVertex>& points) {
        // The declaration is built once per test and reused. The nine weights travel as three
        // float3 positions, and u and s as two one-float texture coordinates. A failed ASSERT
        // returns from DrawStrands only.
        if (!strandDeclaration_) {
            const D3DVERTEXELEMENT9 elements[] = {
                {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
                {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 2},
                {0, 36, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                {0, 40, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
                D3DDECL_END()};
            ASSERT_EQ(device_->CreateVertexDeclaration(elements, &strandDeclaration_), S_OK);
        }
        device_->SetVertexDeclaration(strandDeclaration_);
        device_->DrawPrimitiveUP(D3DPT_POINTLIST, UINT(points.size()), points.data(), sizeof(StrandVertex));
    }

    // The bell parameters as the bodies set them: the screen-filling placement, the world matrix,
    // the eye on the z axis, the keyframe weights and the constant green.
    void PlaceBell(ID3DXEffect* fx, const D3DXMATRIX& world, float eyeZ, float w0, float w1, float w2) {
        const D3DXMATRIX screen = BellScreen();
        const D3DXVECTOR4 eye(0, 0, eyeZ, 1), green(0.265625f, 0.3984375f, 0.53125f, 1);
        fx->SetMatrix("modelViewProj", &screen);
        fx->SetMatrix("matrixWorld", &world);
        fx->SetVector("veye", &eye);
        fx->SetFloat("fWeight0", w0);
        fx->SetFloat("fWeight1", w1);
        fx->SetFloat("fWeight2", w2);
        fx->SetVector("green", &green);
    }

    // A screen-filling quad of the bell effect, every vertex with the same three normals and v.
    void DrawBell(const float normals[3][3], float v, float positionOffset[3] = nullptr) {
        // Built once per test: positions in usages 0 to 2 and normals in usages 0 to 2 for the
        // three keyframes, all in stream 0.
        if (!bellDeclaration_) {
            std::vector<D3DVERTEXELEMENT9> elements;
            for (BYTE k = 0; k < 3; ++k)
                elements.push_back({0, WORD(12 * k), D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, k});
            for (BYTE k = 0; k < 3; ++k)
                elements.push_back({0, WORD(36 + 12 * k), D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, k});
            elements.push_back({0, 72, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0});
            elements.push_back(D3DDECL_END());
            ASSERT_EQ(device_->CreateVertexDeclaration(elements.data(), &bellDeclaration_), S_OK);
        }
        // Two triangles over the square from -1 to 1. They are scaled by 1.2 below so that, after
        // BellScreen, the quad overfills the screen.
        const float corners[6][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 1}};
        std::vector<BellVertex> quad(6);
        for (int i = 0; i < 6; ++i) {
            for (int k = 0; k < 3; ++k) {
                // Keyframe k sits at the screen position shifted by (k - 1) x offset.
                const float shift = positionOffset ? (k - 1) * positionOffset[2] : 0;
                // x is left at 0 since BellScreen drops it. The corner's x goes to position z and
                // its y to position y.
                quad[i].position[k][0] = 0;
                quad[i].position[k][1] = 1.2f * corners[i][1];
                quad[i].position[k][2] = 1.2f * corners[i][0] + shift;
                for (int c = 0; c < 3; ++c) quad[i].normal[k][c] = normals[k][c];
            }
            // u stays at the middle of the texture; callers choose v.
            quad[i].uv[0] = 0.5f;
            quad[i].uv[1] = v;
        }
        device_->SetVertexDeclaration(bellDeclaration_);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(BellVertex));
    }

    std::vector<ID3DXEffect*> effects_;
    std::vector<IDirect3DTexture9*> textures_;
    IDirect3DVertexDeclaration9* strandDeclaration_ = nullptr;
    IDirect3DVertexDeclaration9* bellDeclaration_ = nullptr;
};

TEST_F(EffectTest, ParticleSpriteSizeFallsWithDistance) {
    struct Case {
        float scale;
        D3DXVECTOR4 eye;
        int size;  // 6 x scale x 2^(-0.005 d)
    };
    const Case cases[] = {
        {4, {0, 0, -399, 2}, 12},    // the eye is divided by its w: d = 200
        {8, {0, 0, -399.5f, 1}, 12},  // d = 400
        {5, {0, 0, 0.5f, 1}, 30},     // d = 0
    };
    ID3DXEffect* fx = Effect("particles.fx");
    ASSERT_NE(fx, nullptr);
    const D3DXMATRIX identity = Identity();
    // Size = 6 x scale x 2^(-0.005 d). Scale 4 at d = 200 gives 6 x 4 x 0.5 = 12, scale 8 at d =
    // 400 gives 6 x 8 x 0.25 = 12, and scale 5 at d = 0 gives 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Clear();
        fx->SetFloat("scale", c.scale);
        fx->SetMatrix("mViewProj", &identity);
        fx->SetVector("view_position", &c.eye);
        // Each case adds a new white texture; all of them are released in TearDown.
        fx->SetTexture("texsnow0", Solid(0xffffff));
        fx->SetTechnique("T0");
        DrawParticle(fx);
        ExpectCentredSprite(c.size);
    }
}

TEST_F(EffectTest, ParticleSpriteShowsItsTextureUpright) {
    ID3DXEffect* fx = Effect("particles.fx");
    ASSERT_NE(fx, nullptr);
    const D3DXMATRIX identity = Identity();
    const D3DXVECTOR4 eye(0, 0, 0.5f, 1);
    // Rows run top-down: red top left, green top right, blue bottom left, white bottom right.
    textures_.push_back(Texture(2, 2, {0xff0000, 0x00ff00, 0x0000ff, 0xffffff}));
    fx->SetFloat("scale", 5);  // 30 pixels
    fx->SetMatrix("mViewProj", &identity);
    fx->SetVector("view_position", &eye);
    fx->SetTexture("texsnow0", textures_.back());
    Clear();
    DrawParticle(fx);
    SavePng("particle_sprite");
    // The 30-pixel sprite spans about 17 to 47. These samples lie in its outer quarters, where
    // clamped linear filtering returns a single texel unmixed; at x = 19, u is about 0.08.
    const Rgb topLeft = Pixel(19, 19), topRight = Pixel(44, 19), bottomLeft = Pixel(19, 44), bottomRight = Pixel(44, 44);
    EXPECT_GT(topLeft.r, 240);
    EXPECT_LT(topLeft.g + topLeft.b, 20);
    EXPECT_GT(topRight.g, 240);
    EXPECT_LT(topRight.r + topRight.b, 20);
    EXPECT_GT(bottomLeft.b, 240);
    EXPECT_LT(bottomLeft.r + bottomLeft.g, 20);
    EXPECT_GT(bottomRight.r + bottomRight.g + bottomRight.b, 720);
}

TEST_F(EffectTest, StrandSpriteSizeByDistanceAndPlaceAlongTheStrand) {
    struct Case {
        float scale, s;
        int size;  // 3 x scale x 2^(-0.0005 d) x (1 - 0.6 s), d = 2000
    };
    // 3 x 10 x 0.5 = 15; with s = 1, 15 x 0.4 = 6; and 3 x 8 x 0.5 x 0.7 = 8.4, about 8.
    const Case cases[] = {{10, 0, 15}, {10, 1, 6}, {8, 0.5f, 8}};
    ID3DXEffect* fx = Effect("strands.fx");
    ASSERT_NE(fx, nullptr);
    const float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    // All-zero x and y put the point at the screen centre, at z 0.5, 2000 from the eye placed
    // below.
    const std::vector<D3DXMATRIX> segments(9, Cubic(x, y, 0.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        Clear();
        PlaceStrands(fx, segments, -1999.5f);
        fx->SetFloat("scale", c.scale);
        fx->SetFloat("intensity", 1);
        fx->SetFloat("choise", 1);
        fx->SetTexture("renderTexture0", Solid(0xffffff));
        // Weight 1 on segment 0, at u = 0.5.
        Run(fx, [&] { DrawStrands({StrandVertex{{1, 0, 0, 0, 0, 0, 0, 0, 0}, 0.5f, c.s}}); });
        ExpectCentredSprite(c.size);
    }
}

TEST_F(EffectTest, StrandPointIsTheSplineOfTheWeightedSegment) {
    ID3DXEffect* fx = Effect("strands.fx");
    ASSERT_NE(fx, nullptr);
    // Every segment but 5 puts its point far off screen; segment 5 is the cubic
    // x(u) = 0.8u^3 - 0.4u^2 + 0.2u - 0.3, y = 0.25: at u = 0.5, x = -0.2.
    const float off[4] = {0, 0, 0, 5}, flat[4] = {0, 0, 0, 0};
    const float cx[4] = {0.8f, -0.4f, 0.2f, -0.3f}, cy[4] = {0, 0, 0, 0.25f};
    // If the weights picked any other segment, the point would sit at x = 5, outside clip space,
    // and nothing would be lit.
    std::vector<D3DXMATRIX> segments(9, Cubic(off, flat, 0.5f));
    segments[5] = Cubic(cx, cy, 0.5f);
    PlaceStrands(fx, segments, -1999.5f);
    fx->SetFloat("scale", 2);  // 3 pixels
    fx->SetFloat("intensity", 1);
    fx->SetFloat("choise", 1);
    fx->SetTexture("renderTexture0", Solid(0xffffff));
    Clear();
    Run(fx, [&] { DrawStrands({StrandVertex{{0, 0, 0, 0, 0, 1, 0, 0, 0}, 0.5f, 0}}); });
    // Takes the centroid of the lit pixels, each counted at its centre. Clip x -0.2 maps to 32 -
    // 6.4 = 25.6, and clip y 0.25 maps to 32 - 8 = 24, since screen y grows downwards.
    double sx = 0, sy = 0, n = 0;
    const auto frame = Frame();
    for (int py = 0; py < int(kSize); ++py)
        for (int px = 0; px < int(kSize); ++px)
            if (frame[py * kSize + px] & 0xffffff) sx += px + 0.5, sy += py + 0.5, ++n;
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sx / n, 32 + 32 * -0.2, 1.0);  // clip x -0.2
    EXPECT_NEAR(sy / n, 32 - 32 * 0.25, 1.0);  // clip y 0.25, up the screen
}

TEST_F(EffectTest, StrandColourTexturedOrDistanceFadedTimesIntensity) {
    struct Case {
        float choise, intensity;
        uint32_t texture;
        float eyeZ;
        Rgb expected;
    };
    // 2^(-0.45) is about 0.732, so the first case wants 0.366 x 255, about 93, in each channel.
    const double fade = std::exp2(-0.0045 * 100);  // d = 100
    const Case cases[] = {
        // choise 0: the vertex colour's red in every channel, the texture unseen.
        {0, 0.5f, 0xff0000, -99.5f, {Near(fade * 0.5), Near(fade * 0.5), Near(fade * 0.5)}},
        // choise 1: the texture tinted by (0.8, 1, 2) and clamped; the fade unseen.
        {1, 0.5f, 0x646464, -99.5f, {40, 50, 100}},
        {1, 1, 0xc8c8c8, -1999.5f, {160, 200, 255}},
    };
    // Case 2: a texel of 100 times (0.8, 1, 2) times 0.5 gives 40, 50 and 100. Case 3: 200 times
    // (0.8, 1, 2) gives 160, 200 and 400, with 400 clamped to 255.
    ID3DXEffect* fx = Effect("strands.fx");
    ASSERT_NE(fx, nullptr);
    const float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    const std::vector<D3DXMATRIX> segments(9, Cubic(x, y, 0.5f));
    for (const Case& c : cases) {
        PlaceStrands(fx, segments, c.eyeZ);
        fx->SetFloat("scale", 4);
        fx->SetFloat("intensity", c.intensity);
        fx->SetFloat("choise", c.choise);
        fx->SetTexture("renderTexture0", Solid(c.texture));
        Clear();
        // With u = 0 and s = 0, the point sits at the segment's constant term, the screen centre.
        Run(fx, [&] { DrawStrands({StrandVertex{{1, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0}}); });
        const Rgb p = Pixel(32, 32);
        EXPECT_NEAR(p.r, c.expected.r, 2) << c.choise << " " << c.texture;
        EXPECT_NEAR(p.g, c.expected.g, 2) << c.choise << " " << c.texture;
        EXPECT_NEAR(p.b, c.expected.b, 2) << c.choise << " " << c.texture;
    }
}

TEST_F(EffectTest, BellRimTermFromTheUnnormalisedWorldNormal) {
    const double green[3] = {0.265625, 0.3984375, 0.53125};
    const double texture[3] = {200 / 255.0, 100 / 255.0, 50 / 255.0};
    const double c50 = std::sqrt(1 - std::pow(0.5, 0.1));  // r = (1 - c^2)^10 = 0.5
    // Gives the expected colour for rim term r: r x (r x texture + (1 - r) x green) per channel,
    // capped at 1. For r = 0.5, red is 0.5 x (0.5 x 0.784 + 0.5 x 0.266), about 0.263, or 67.
    auto mix = [&](double r) {
        Rgb out{};
        int* channel[3] = {&out.r, &out.g, &out.b};
        for (int i = 0; i < 3; ++i) *channel[i] = Near(std::min(1.0, r * (r * texture[i] + (1 - r) * green[i])));
        return out;
    };
    struct Case {
        const char* what;
        float normals[3][3];
        float worldScale, eyeZ;
        Rgb expected;
    };
    const Case cases[] = {
        // Seen edge-on (c = 0): the full texture colour. The three keyframe normals blend to +x only
        // with the weights 0.25, 0.5, 0.25.
        {"edge-on", {{0, 0, -1}, {1, 0, 0}, {2, 0, 1}}, 1, -300, mix(1)},
        // Facing the eye through a world scaling of 0.85: c = -0.85, r = 2.7e-6, black.
        {"facing", {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, 0.85f, -1e4f, {0, 0, 0}},
        // r = 0.5: half texture, half green, darkened by r once more.
        {"half",
         {{float(std::sqrt(1 - c50 * c50)), 0, float(-c50)},
          {float(std::sqrt(1 - c50 * c50)), 0, float(-c50)},
          {float(std::sqrt(1 - c50 * c50)), 0, float(-c50)}},
         1, -1e5f, mix(0.5)},
    };
    ID3DXEffect* fx = Effect("bell_parts.fx");
    ASSERT_NE(fx, nullptr);
    for (const Case& c : cases) {
        D3DXMATRIX world;
        // A uniform scaling of the world also scales the normal, which the facing case relies on:
        // its normal of length 1 becomes 0.85 long.
        D3DXMatrixScaling(&world, c.worldScale, c.worldScale, c.worldScale);
        // With weights 0.25, 0.5 and 0.25, the keyframes shifted by -0.4 and +0.4 cancel out, and
        // the normals blend as the case comments say.
        PlaceBell(fx, world, c.eyeZ, 0.25f, 0.5f, 0.25f);
        fx->SetTexture("renderTexture0", Solid(0xc86432));
        fx->SetTechnique("T0");
        Clear();
        // Keyframes 0 and 2 sit 0.4 to either side: only the weighted blend fills the screen.
        float offset[3] = {0, 0, 0.4f};
        Run(fx, [&] { DrawBell(c.normals, 0.5f, offset); });
        // Checks the centre and four pixels next to the corners. A shifted quad would leave one of
        // them black.
        for (auto [x, y] : {std::pair{32, 32}, {1, 1}, {62, 62}, {1, 62}, {62, 1}}) {
            const Rgb p = Pixel(x, y);
            EXPECT_NEAR(p.r, c.expected.r, 2) << c.what << " at " << x << "," << y;
            EXPECT_NEAR(p.g, c.expected.g, 2) << c.what << " at " << x << "," << y;
            EXPECT_NEAR(p.b, c.expected.b, 2) << c.what << " at " << x << "," << y;
        }
    }
}

TEST_F(EffectTest, BellPartsDrawFromFourMorphStreams) {
    // The keyframe layout of the bodies: streams 0-2 position and normal of one keyframe each
    // (24 bytes), stream 3 the texture coordinates; 16-bit indices.
    std::vector<D3DVERTEXELEMENT9> elements;
    // Each keyframe keeps its position at offset 0 and its normal at offset 12 of its own stream;
    // texture coordinates sit alone in stream 3.
    for (BYTE k = 0; k < 3; ++k) {
        elements.push_back({WORD(k), 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, k});
        elements.push_back({WORD(k), 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, k});
    }
    elements.push_back({3, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0});
    elements.push_back(D3DDECL_END());
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements.data(), &declaration), S_OK);

    // Keyframe 1 fills the screen edge-on; keyframes 0 and 2 lie off screen and face the eye.
    const float corners[4][2] = {{-1.2f, -1.2f}, {1.2f, -1.2f}, {-1.2f, 1.2f}, {1.2f, 1.2f}};
    IDirect3DVertexBuffer9* streams[4] = {};
    for (int k = 0; k < 4; ++k) {
        // 24 bytes of position and normal for streams 0 to 2, and 8 bytes of uv for stream 3.
        const UINT stride = k < 3 ? 24 : 8;
        ASSERT_EQ(device_->CreateVertexBuffer(4 * stride, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &streams[k], nullptr),
                  S_OK);
        float* data = nullptr;
        // Offset 0 and size 0 lock the whole buffer.
        ASSERT_EQ(streams[k]->Lock(0, 0, reinterpret_cast<void**>(&data), 0), S_OK);
        for (int v = 0; v < 4; ++v) {
            if (k == 3) {
                data[v * 2] = 0.5f, data[v * 2 + 1] = 0.5f;
                continue;
            }
            // Keyframe 1 lies at the corners with normal +x, edge-on to the eye on the z axis.
            // Keyframes 0 and 2 are moved by 5 and face -z.
            const float away = k == 1 ? 0 : 5;
            const float vertex[6] = {0, corners[v][1] + away, corners[v][0] + away, k == 1 ? 1.0f : 0, 0,
                                     k == 1 ? 0 : -1.0f};
            std::copy(vertex, vertex + 6, data + v * 6);
        }
        streams[k]->Unlock();
    }
    IDirect3DIndexBuffer9* indices = nullptr;
    // 12 bytes: six 16-bit indices.
    ASSERT_EQ(device_->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), S_OK);
    uint16_t* index = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0), S_OK);
    // Two triangles from the four corners.
    const uint16_t quad[6] = {0, 1, 2, 1, 3, 2};
    std::copy(quad, quad + 6, index);
    indices->Unlock();

    ID3DXEffect* fx = Effect("bell_parts.fx");
    ASSERT_NE(fx, nullptr);
    // Weights 0, 1, 0: only keyframe 1 counts. It is edge-on, so the rim term is 1 and the texture
    // colour shows unmixed.
    PlaceBell(fx, Identity(), -300, 0, 1, 0);
    fx->SetTechnique("T0");
    Clear();
    UINT passes = 0;
    // Return codes go unchecked here; the colour checks below fail if the pass did not apply.
    fx->Begin(&passes, 0);
    fx->Pass(0);
    device_->BeginScene();
    device_->SetVertexDeclaration(declaration);
    for (UINT k = 0; k < 4; ++k) device_->SetStreamSource(k, streams[k], 0, k < 3 ? 24 : 8);
    device_->SetIndices(indices);
    fx->SetTexture("renderTexture0", Solid(0x3c78b4));  // set after Pass, as the parts are
    // Base vertex 0, vertices 0 to 3, indices from 0, two triangles.
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    device_->EndScene();
    fx->End();
    for (auto [x, y] : {std::pair{32, 32}, {1, 1}, {62, 62}}) {
        const Rgb p = Pixel(x, y);
        EXPECT_NEAR(p.r, 0x3c, 2) << x << "," << y;
        EXPECT_NEAR(p.g, 0x78, 2) << x << "," << y;
        EXPECT_NEAR(p.b, 0xb4, 2) << x << "," << y;
    }
    // Unbinds everything before releasing, so no released buffer or declaration is left set on the
    // device.
    device_->SetIndices(nullptr);
    for (UINT k = 0; k < 4; ++k) device_->SetStreamSource(k, nullptr, 0, 0);
    device_->SetVertexDeclaration(nullptr);
    indices->Release();
    for (auto* s : streams) s->Release();
    declaration->Release();
}

TEST_F(EffectTest, BellColourCycleMixedWithGreenByDistance) {
    ID3DXEffect* fx = Effect("bell_parts.fx");
    ASSERT_NE(fx, nullptr);
    const float gtime = 2, v = 0.25f;
    // The centre pixel's point (0, 0, 0) is 200 from the eye, so the green mix is a = 2^(-0.005 x
    // 200) = 0.5.
    PlaceBell(fx, Identity(), -200, 0, 1, 0);
    fx->SetFloat("gtime", gtime);
    ASSERT_EQ(fx->SetTechnique("T1"), S_OK);
    EXPECT_NE(fx->SetTechnique("T2"), S_OK);  // unknown: "T1" stays selected
    const float normals[3][3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    Clear();
    Run(fx, [&] { DrawBell(normals, v); });
    SavePng("bell_cycle");
    const double a = std::exp2(-0.005 * 200);
    const double speeds[3] = {9.55, 9.25, 9.35}, base[3] = {0.265625, 0.3984375, 0.53125};
    const Rgb p = Pixel(32, 32);
    const int got[3] = {p.r, p.g, p.b};
    for (int i = 0; i < 3; ++i) {
        // For red, sin(2 x 9.55 + 8 x 0.25) = sin(21.1) is about 0.778. The cycle is then 0.889,
        // and the mix 0.5 x 0.889 + 0.5 x 0.266 = 0.577, or 147.
        const double cycle = 0.5 * (1 + std::sin(gtime * speeds[i] + 8 * v));
        EXPECT_NEAR(got[i], Near(a * cycle + (1 - a) * base[i]), 2) << "channel " << i;
    }
}

TEST_F(EffectTest, BeginSavesWhatThePassChangesAndEndRestoresIt) {
    ID3DXEffect* fx = Effect("bell_parts.fx");
    ASSERT_NE(fx, nullptr);
    IDirect3DTexture9* before = Solid(0x102030);
    IDirect3DTexture9* part = Solid(0x405060);
    // Known texture, sampler and render states are set first, so the test can see Begin and End
    // save and restore them.
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    device_->SetTexture(0, before);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    fx->SetTexture("renderTexture0", part);
    fx->SetTechnique("T0");

    auto state = [&](D3DRENDERSTATETYPE s) {
        DWORD v = 0;
        device_->GetRenderState(s, &v);
        return v;
    };
    auto sampler = [&](D3DSAMPLERSTATETYPE s) {
        DWORD v = 0;
        device_->GetSamplerState(0, s, &v);
        return v;
    };
    auto stage0 = [&] {
        // GetTexture adds a reference; it is dropped at once, and only the pointer is compared.
        IDirect3DBaseTexture9* t = nullptr;
        device_->GetTexture(0, &t);
        if (t) t->Release();
        return t;
    };
    UINT passes = 0;
    ASSERT_EQ(fx->Begin(&passes, 0), S_OK);
    EXPECT_EQ(passes, 1u);
    EXPECT_EQ(fx->Begin(&passes, 0), D3DERR_INVALIDCALL) << "no nesting";
    ASSERT_EQ(fx->BeginPass(0), S_OK);
    EXPECT_EQ(state(D3DRS_LIGHTING), DWORD(FALSE));
    EXPECT_EQ(sampler(D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_CLAMP));
    EXPECT_EQ(sampler(D3DSAMP_MIPFILTER), DWORD(D3DTEXF_LINEAR));
    EXPECT_EQ(stage0(), part);
    // While a pass is active, the device has a shader program bound; after End it has none.
    EXPECT_NE(platform::d3d9::GetShaderProgram(device_), nullptr);
    EXPECT_EQ(fx->CommitChanges(), S_OK);
    EXPECT_EQ(fx->EndPass(), S_OK);
    EXPECT_EQ(fx->End(), S_OK);
    EXPECT_EQ(state(D3DRS_LIGHTING), DWORD(TRUE));
    EXPECT_EQ(sampler(D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(sampler(D3DSAMP_MIPFILTER), DWORD(D3DTEXF_POINT));
    EXPECT_EQ(stage0(), before);
    EXPECT_EQ(state(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCCOLOR)) << "a state no pass sets is left alone";
    EXPECT_EQ(platform::d3d9::GetShaderProgram(device_), nullptr);
    // End without a matching Begin is refused.
    EXPECT_EQ(fx->End(), D3DERR_INVALIDCALL);
    EXPECT_EQ(fx->BeginPass(0), D3DERR_INVALIDCALL) << "no pass outside Begin";
}

TEST_F(EffectTest, ParametersChangedDuringAPassReachTheNextDraw) {
    ID3DXEffect* fx = Effect("strands.fx");
    ASSERT_NE(fx, nullptr);
    const float flat[4] = {0, 0, 0, 0};
    const float left[4] = {0, 0, 0, -0.5f}, right[4] = {0, 0, 0, 0.5f};
    // Every segment's constant x is -0.5 or 0.5, with y at 0. Clip x -0.5 is pixel 16, and 0.5 is
    // pixel 48.
    std::vector<D3DXMATRIX> atLeft(9, Cubic(left, flat, 0.5f)), atRight(9, Cubic(right, flat, 0.5f));
    PlaceStrands(fx, atRight, -1999.5f);
    fx->SetFloat("scale", 4);
    // With choise 1, the white texture's green is tinted by 1, so the green channel reads
    // intensity times 255.
    fx->SetFloat("choise", 1);
    fx->SetTexture("renderTexture0", Solid(0xffffff));
    Clear();
    UINT passes = 0;
    fx->Begin(&passes, 0);
    fx->Pass(0);
    device_->BeginScene();
    // As the strands draw: new matrices and intensity after Pass, no CommitChanges.
    fx->SetMatrixArray("m_ms", atLeft.data(), 9);
    fx->SetFloat("intensity", 0.25f);
    DrawStrands({StrandVertex{{1, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0}});
    fx->SetMatrixArray("m_ms", atRight.data(), 9);
    fx->SetFloat("intensity", 1);
    fx->SetFloat("scale", 8);
    DrawStrands({StrandVertex{{1, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0}});
    device_->EndScene();
    fx->End();
    // Read once after both draws: each sprite must show the parameters that were current at its
    // own draw.
    const auto frame = Frame();
    EXPECT_NEAR(Pixel(16, 32).g, 64, 2);   // x = -0.5, intensity 0.25
    EXPECT_NEAR(Pixel(48, 32).g, 255, 2);  // x = 0.5, intensity 1
    EXPECT_NEAR(LitRun(frame, 16, 32, false), 6, 1);  // 3 x 4 x 0.5
    EXPECT_NEAR(LitRun(frame, 48, 32, false), 12, 1);  // 3 x 8 x 0.5
}

TEST_F(EffectTest, LostAndResetTwiceKeepsTheEffectWorking) {
    ID3DXEffect* fx = Effect("particles.fx");
    ASSERT_NE(fx, nullptr);
    // Lost and reset are each called twice, and the second call of each must also succeed.
    EXPECT_EQ(fx->OnLostDevice(), S_OK);
    EXPECT_EQ(fx->OnLostDevice(), S_OK);
    D3DPRESENT_PARAMETERS pp = params_;
    ASSERT_EQ(device_->Reset(&pp), S_OK);
    EXPECT_EQ(fx->OnResetDevice(), S_OK);
    EXPECT_EQ(fx->OnResetDevice(), S_OK);
    // Reset returns render states to their defaults, so depth testing is turned off again.
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    const D3DXMATRIX identity = Identity();
    const D3DXVECTOR4 eye(0, 0, 0.5f, 1);
    // Scale 2 at d = 0 gives a 12-pixel sprite, which covers the centre.
    fx->SetFloat("scale", 2);
    fx->SetMatrix("mViewProj", &identity);
    fx->SetVector("view_position", &eye);
    fx->SetTexture("texsnow0", Solid(0xffffff));
    Clear();
    DrawParticle(fx);
    EXPECT_GT(Pixel(32, 32).r, 200);
}

TEST_F(EffectTest, MalformedEffectsAreRefusedWithTheirLine) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"parameter float x\ntechnique T\n", "line 2: block has no 'end'"},
        // GLSL that does not compile: the pass and its programs are named, from the line of the program.
        {"\nprogram v\nvoid main() { undefined_call(); }\nend\n"
         "program f\nout vec4 c;\nvoid main() { c = vec4(1.0); }\nend\n"
         "technique T\npass P\nvertex v\nfragment f\nend\nend\n",
         "line 2: pass T/P (programs v, f): "},
    };
    for (const Case& c : cases) {
        // A non-null sentinel, so the check below shows that a failed creation writes nullptr.
        ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(1);
        ID3DXBuffer* errors = nullptr;
        EXPECT_EQ(D3DXCreateEffect(device_, c.text.data(), UINT(c.text.size()), nullptr, nullptr, 0, nullptr, &effect,
                                   &errors),
                  D3DXERR_INVALIDDATA);
        EXPECT_EQ(effect, nullptr);
        ASSERT_NE(errors, nullptr);
        const std::string message = static_cast<const char*>(errors->GetBufferPointer());
        // A prefix match: the compiler's own text follows the expected start.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        errors->Release();
    }
}
