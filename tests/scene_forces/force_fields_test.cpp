/*
 * Checks the radial, vortex and uniform fields against hand-worked values and against the
 * exponential evaluated in double. It also checks that ForceList links fields newest first, sums
 * them in that order and destroys them. The Radial, Vortex and Uniform helpers build a configured
 * field. Each case creates a fresh field through its factory, so no case sees another's setters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "scene/force_list.h"
#include "scene/radial_force.h"
#include "scene/uniform_force.h"
#include "scene/vortex_force.h"
#include "vector_checks.h"

namespace {

using scene_test::ExpectNear;

struct FieldCase {
    const char* name;
    // A factory rather than a field, so each case gets a new object with only the settings its
    // lambda applies.
    std::function<std::unique_ptr<ForceField>()> make;
    D3DXVECTOR3 point;
    D3DXVECTOR3 expected;
};

std::unique_ptr<ForceField> Radial(D3DXVECTOR3 centre, float strength) {
    auto f = std::make_unique<RadialForce>();
    f->SetCentre(centre);
    f->SetStrength(strength);
    return f;
}

std::unique_ptr<ForceField> Vortex(D3DXVECTOR3 axisPoint, float strength) {
    auto f = std::make_unique<VortexForce>();
    f->SetAxisPoint(axisPoint);
    f->SetStrength(strength);
    return f;
}

std::unique_ptr<ForceField> Uniform(D3DXVECTOR3 direction) {
    auto f = std::make_unique<UniformForce>();
    f->SetDirection(direction);
    return f;
}

TEST(ForceFields, ValuesAtKnownPoints) {
    const D3DXVECTOR3 o(0, 0, 0);
    // Worked values: radial at r = 40 gives 40 / e = 14.715178, and vortex at distance 10 gives
    // 100 / e^2 = 13.533528. The defaults match radial strength 1, and half of vortex strength 1.
    // A uniform field returns twice its direction, so {0, 3, 4} gives {0, 6, 8}.
    const FieldCase cases[] = {
        {"radial peak", [&] { return Radial(o, 1); }, {40, 0, 0}, {14.715178f, 0, 0}},
        {"radial at centre", [&] { return Radial(o, 1); }, o, o},
        {"radial default", [] { return std::make_unique<RadialForce>(); }, {0, -40, 0}, {0, -14.715178f, 0}},
        {"radial pulls when negative", [] { return Radial({5, 5, 5}, -2); }, {5, 5, 45}, {0, 0, -29.430356f}},
        {"vortex at peak", [&] { return Vortex(o, 1); }, {10, 0, 0}, {0, 13.533528f, 0}},
        {"vortex height along axis", [&] { return Vortex(o, 1); }, {10, 0, 7}, {0, 13.533528f, 0}},
        {"vortex on axis", [&] { return Vortex(o, 1); }, {0, 0, 3}, o},
        {"vortex turns back", [&] { return Vortex(o, -1); }, {10, 0, 0}, {0, -13.533528f, 0}},
        {"vortex moved axis", [] { return Vortex({-20, -30, 0}, 1); }, {-20, -20, -4}, {-13.533528f, 0, 0}},
        {"vortex default strength", [] { return std::make_unique<VortexForce>(); }, {0, 10, 0}, {-6.766764f, 0, 0}},
        {"uniform default", [] { return std::make_unique<UniformForce>(); }, {3, -7, 100}, {0, 0, -2}},
        {"uniform after SetDirection", [] { return Uniform({0, 1, 0}); }, {1, 2, 3}, {0, 2, 0}},
        {"uniform direction not normalised", [] { return Uniform({0, 3, 4}); }, o, {0, 6, 8}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The field is created, queried once and freed inside this one expression.
        ExpectNear(c.make()->ForceAt(c.point), c.expected, 2e-5f);
    }
}

// The exponentials are evaluated in double: far out, a float exp would drift from these values.
TEST(ForceFields, FallOffFollowsTheDoubleExponential) {
    RadialForce radial;
    VortexForce vortex;
    vortex.SetStrength(1);
    for (float r : {0.5f, 3.0f, 75.0f, 180.0f, 400.0f}) {
        SCOPED_TRACE(r);
        // Radial magnitude is r e^(-0.025 r). At r = 400 that is 400 / e^10, about 0.018.
        const double radialExpected = r / std::exp(0.025 * r);
        const double vortexExpected = static_cast<double>(r) * r / std::exp(0.2 * r);
        EXPECT_FLOAT_EQ(radial.ForceAt({r, 0, 0}).x, static_cast<float>(radialExpected));
        // The point (0, -r, 1) lies at distance r from the z axis, so the vortex pushes it along
        // +x with magnitude r^2 e^(-0.2 r).
        EXPECT_FLOAT_EQ(vortex.ForceAt({0, -r, 1}).x, static_cast<float>(vortexExpected));
    }
}

TEST(ForceList, EmptyListSumsToZero) {
    ForceList list;
    const D3DXVECTOR3 sum = list.SumAt({10, 0, 0});
    EXPECT_EQ(sum.x, 0.0f);
    EXPECT_EQ(sum.y, 0.0f);
    EXPECT_EQ(sum.z, 0.0f);
    EXPECT_EQ(list.Head(), nullptr);
}

TEST(ForceList, PushFrontChainsNewestFirstAndSumsInThatOrder) {
    ForceList list;
    // Float sums depend on their order: 1 + 1e8 - 1e8 is 0, but -1e8 + 1e8 + 1 is 1.
    auto a = Uniform({-5e7f, 0, 0});
    auto b = Uniform({5e7f, 0, 0});
    auto c = Uniform({0.5f, 0, 0});
    ForceField* pa = a.get();
    ForceField* pb = b.get();
    ForceField* pc = c.get();
    list.PushFront(std::move(a));
    list.PushFront(std::move(b));
    list.PushFront(std::move(c));

    EXPECT_EQ(list.Head(), pc);
    EXPECT_EQ(pc->Next(), pb);
    EXPECT_EQ(pb->Next(), pa);
    EXPECT_EQ(pa->Next(), nullptr);
    EXPECT_EQ(pc->Prev(), nullptr);
    EXPECT_EQ(pb->Prev(), pc);
    EXPECT_EQ(pa->Prev(), pb);
    // Uniform fields double their direction, so c, b and a give 1, 1e8 and -1e8. Summing from the
    // head gives (0 + 1 + 1e8) - 1e8 = 0, whereas starting from a would give 1. So an exact 0
    // shows SumAt walks from the newest field.
    EXPECT_EQ(list.SumAt({0, 0, 0}).x, 0.0f);
}

// Counts its own destruction through a shared counter and adds 1 to the x of every sum, so a
// list's total shows how many fields SumAt reached.
class CountedForce : public ForceField {
public:
    explicit CountedForce(int* destroyed) : destroyed(destroyed) {}
    ~CountedForce() override { ++*destroyed; }
    void AddForcesAt(std::span<const D3DXVECTOR3>, std::span<D3DXVECTOR3> sums) const override {
        for (D3DXVECTOR3& s : sums) s.x += 1;
    }

private:
    int* destroyed;
};

TEST(ForceList, DestroyingTheListDestroysEveryField) {
    int destroyed = 0;
    {
        ForceList list;
        for (int i = 0; i < 6; ++i) list.PushFront(std::make_unique<CountedForce>(&destroyed));
        // A sum of 6 shows that SumAt goes through AddForcesAt on each pushed field.
        EXPECT_EQ(list.SumAt({0, 0, 0}).x, 6.0f);
    }
    // Leaving the scope destroyed all six fields, so the list owns what is pushed into it.
    EXPECT_EQ(destroyed, 6);
}

}  // namespace
