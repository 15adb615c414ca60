// Pictures of the body parts at keyframes 0 (open) and 4 (contracted), drawn by a small software
// rasteriser from the meshes the sets loaded, for people to look at (written under the test's
// temporary directory as body_keyframe<k>.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "mesh_device.h"
#include "mesh_pack_files.h"
#include "test_picture.h"

namespace {

struct Colour {
    float r, g, b;
};

// An orthographic view from the side, `elevation` degrees above the horizon.
class Canvas {
public:
    static constexpr int kSize = 360;
    Canvas(int panels, float elevation) : panels_(panels), rgba_(std::size_t{kSize} * kSize * panels * 4, 0) {
        const float e = elevation * 3.14159265f / 180;
        up_ = {0, std::cos(e), -std::sin(e)};
        toViewer_ = {0, std::sin(e), std::cos(e)};
        for (std::size_t i = 0; i < rgba_.size(); i += 4) rgba_[i + 2] = 40, rgba_[i + 3] = 255;
        depth_.assign(std::size_t{kSize} * kSize * panels, -std::numeric_limits<float>::infinity());
    }

    // Lit by a light over the viewer's shoulder; back faces drawn dark red. Returns the number of
    // back-face pixels that ended up visible.
    int Draw(int panel, const mesh_pack::MeshData& mesh, Colour colour) {
        int before = backPixels_;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) Triangle(panel, mesh, &mesh.indices[t], colour);
        return backPixels_ - before;
    }
    bool Save(const std::string& name) const { return SaveTestPicture(name, kSize * panels_, kSize, rgba_); }
    // Whether the pixel shows a lit front face of a bluish colour (the bell's), not the background.
    bool Bluish(int panel, int x, int y) const {
        const unsigned char* p = &rgba_[(std::size_t{kSize} * panels_ * y + std::size_t{kSize} * panel + x) * 4];
        return p[2] > 60 && p[2] > p[0] + 40;
    }

private:
    D3DXVECTOR3 Project(const D3DXVECTOR3& p) const {
        constexpr float kScale = kSize / 16.0f;
        const D3DXVECTOR3 right(1, 0, 0);
        return {kSize / 2 + kScale * D3DXVec3Dot(&p, &right), kSize * 0.62f - kScale * D3DXVec3Dot(&p, &up_),
                D3DXVec3Dot(&p, &toViewer_)};
    }

    void Triangle(int panel, const mesh_pack::MeshData& mesh, const WORD* index, Colour colour) {
        D3DXVECTOR3 s[3], n[3];
        for (int i = 0; i < 3; ++i) {
            s[i] = Project(mesh.positions[index[i]]);
            n[i] = mesh.normals[index[i]];
        }
        // Screen y points down, so a face turning clockwise towards the viewer has a negative area.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (area == 0) return;
        const bool front = area < 0;
        const int x0 = std::max(0, int(std::min({s[0].x, s[1].x, s[2].x}))), x1 = std::min(kSize - 1, int(std::max({s[0].x, s[1].x, s[2].x})) + 1);
        const int y0 = std::max(0, int(std::min({s[0].y, s[1].y, s[2].y}))), y1 = std::min(kSize - 1, int(std::max({s[0].y, s[1].y, s[2].y})) + 1);
        D3DXVECTOR3 light(-0.4f, 0.8f, 0.45f);
        D3DXVec3Normalize(&light, &light);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                const std::size_t at = std::size_t{kSize} * kSize * panel + std::size_t{kSize} * y + x;
                if (z <= depth_[at]) continue;
                depth_[at] = z;
                D3DXVECTOR3 normal = w0 * n[0] + w1 * n[1] + w2 * n[2];
                D3DXVec3Normalize(&normal, &normal);
                const float lit = 0.25f + 0.75f * std::max(0.0f, D3DXVec3Dot(&normal, &light));
                const Colour c = front ? Colour{colour.r * lit, colour.g * lit, colour.b * lit} : Colour{0.45f, 0.05f, 0.05f};
                backPixels_ += front ? 0 : 1;
                const std::size_t pixel = (std::size_t{kSize} * panels_ * y + std::size_t{kSize} * panel + x) * 4;
                rgba_[pixel] = static_cast<unsigned char>(255 * c.r);
                rgba_[pixel + 1] = static_cast<unsigned char>(255 * c.g);
                rgba_[pixel + 2] = static_cast<unsigned char>(255 * c.b);
            }
    }

    int panels_;
    std::vector<unsigned char> rgba_;
    std::vector<float> depth_;
    D3DXVECTOR3 up_, toViewer_;
    int backPixels_ = 0;
};

using BodyPictures = MeshDeviceTest;

TEST_F(BodyPictures, BellDomeRingAndStripsAtKeyframesZeroAndFour) {
    mesh_pack::Pack pack;
    std::string error;
    ASSERT_TRUE(mesh_pack::LoadPack(pack, error)) << error;
    mesh_pack::Sets sets = mesh_pack::LoadSets(pack, device_);
    auto mesh = [&](KeyframeMeshSet& set, UINT k) { return mesh_pack::Read(set.meshContainers[k]->MeshData.pMesh); };

    for (UINT k : {0u, 4u}) {
        // From above the side: the whole body; the inner bell with the ring and the strips over it;
        // the strips alone. Back faces show dark red.
        Canvas canvas(3, 25);
        canvas.Draw(0, mesh(sets.Bell(), k), {0.55f, 0.7f, 1.0f});
        canvas.Draw(0, mesh(sets.Ring(), k), {1.0f, 0.85f, 0.3f});
        canvas.Draw(1, mesh(sets.InnerBell(), k), {0.4f, 0.9f, 0.8f});
        canvas.Draw(1, mesh(sets.Ring(), k), {1.0f, 0.85f, 0.3f});
        for (int s = 0; s < 4; ++s) {
            canvas.Draw(1, mesh(sets.Strip(s), k), {1.0f, 0.55f, 0.25f});
            canvas.Draw(2, mesh(sets.Strip(s), k), {1.0f, 0.55f, 0.25f});
        }
        EXPECT_TRUE(canvas.Save("body_keyframe" + std::to_string(k)));
        // The dome's top and middle at both keyframes; open at 0 it reaches out further than
        // contracted at 4.
        EXPECT_TRUE(canvas.Bluish(0, 180, 100)) << k;
        EXPECT_TRUE(canvas.Bluish(0, 180, 200)) << k;
        EXPECT_EQ(canvas.Bluish(0, 70, 160), k == 0) << k;
        // From below, into the bell: the inner bell under it, with the ring round the rim.
        Canvas below(1, -35);
        below.Draw(0, mesh(sets.InnerBell(), k), {0.4f, 0.9f, 0.8f});
        below.Draw(0, mesh(sets.Ring(), k), {1.0f, 0.85f, 0.3f});
        EXPECT_TRUE(below.Save("body_below_keyframe" + std::to_string(k)));
    }
}

}  // namespace
