#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "pulse.h"

namespace meshgen {
namespace {

constexpr double kPi = std::numbers::pi;

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Normalize(Vec3 a) { return (1.0 / std::sqrt(Dot(a, a))) * a; }
double Radians(double degrees) { return degrees * kPi / 180.0; }

// Azimuths turn from +x towards -z: (r cos a, y, -r sin a).
Vec3 AtAzimuth(double radius, double y, double azimuth) {
    return {radius * std::cos(azimuth), y, -radius * std::sin(azimuth)};
}

// --- The rim: 32 vertices, 11.25 degrees apart on average, alternately pulled together and apart.
double RimAzimuth(int i) {
    static constexpr double kJitter[4] = {0, 2.0, 0, -2.0};
    return Radians(i * 11.25 + kJitter[i % 4]);
}

// Four lobes: the rim reaches out and hangs lower between the axes.
double RimRadiusOffset(double a) {
    return -0.112 * std::cos(4 * a) + 0.02 * std::cos(8 * a) + 0.012 * std::cos(a) + 0.005 * std::sin(a);
}
double RimHeightOffset(double a) {
    const double lobe = (1 - std::cos(4 * a)) / 2;
    return 0.07 - 0.187 * lobe * lobe;
}

struct RimMeans {
    double radius = 0, height = 0;
    RimMeans() {
        for (int i = 0; i < kRimVertices; ++i) {
            radius += RimRadiusOffset(RimAzimuth(i)) / kRimVertices;
            height += RimHeightOffset(RimAzimuth(i)) / kRimVertices;
        }
    }
};
const RimMeans& Means() {
    static const RimMeans means;
    return means;
}

// Radius and height of the rim at an azimuth; their means over the rim vertices are the pulse's.
double RimRadius(int k, double a) {
    return kBellRimRadius[k] + (RimRadiusOffset(a) - Means().radius) * kBellRimRadius[k] / kBellRimRadius[0];
}
double RimHeight(int k, double a) { return kBellRimY[k] + RimHeightOffset(a) - Means().height; }

// --- Domes over the rim: the bell (outer) and the inner bell share the rim and the rings.
struct Dome {
    const PerKeyframe& top;
    double square, fourth;  // height profile f(u) = square u^2 + fourth u^4, f(1) = 1
    double normalSign;      // +1 outward (up), -1 inward (down)

    double Profile(double u) const { return square * u * u + fourth * u * u * u * u; }
    Vec3 Point(int k, double u, double a) const {
        const double rimY = RimHeight(k, a);
        const double y = u == 1 ? rimY : top[k] - (top[k] - rimY) * Profile(u);
        return AtAzimuth(u * RimRadius(k, a), y, a);
    }
    Vec3 Normal(int k, double u, double a) const {
        if (u == 0) return {0, normalSign, 0};
        const double h = 1e-5;
        const Vec3 du = Point(k, std::min(u + h, 1.0), a) - Point(k, u - h, a);
        const Vec3 da = Point(k, u, a + h) - Point(k, u, a - h);
        return normalSign * Normalize(Cross(du, da));
    }
};

const Dome kBell{kBellApexY, 0.75, 0.25, 1};
const Dome kInnerBell{kInnerBellTopY, 0.6, 0.4, -1};

constexpr int kRingCounts[] = {1, 8, 16, 24, 32, 32, 32, 32, 32, 32, 32};
constexpr int kRings = std::size(kRingCounts);

// Ring parameters u spaced evenly along the dome's mean profile in keyframe 0.
std::vector<double> RingParameters(const Dome& dome) {
    const double radius = kBellRimRadius[0], height = dome.top[0] - kBellRimY[0];
    constexpr int kSteps = 4000;
    std::vector<double> arc(kSteps + 1, 0);
    for (int s = 1; s <= kSteps; ++s) {
        const double u0 = double(s - 1) / kSteps, u1 = double(s) / kSteps;
        const double dr = radius * (u1 - u0), dy = height * (dome.Profile(u1) - dome.Profile(u0));
        arc[s] = arc[s - 1] + std::sqrt(dr * dr + dy * dy);
    }
    std::vector<double> u(kRings);
    for (int i = 0, s = 0; i < kRings; ++i) {
        const double target = arc[kSteps] * i / (kRings - 1);
        while (s < kSteps && arc[s + 1] < target) ++s;
        u[i] = i == kRings - 1 ? 1.0 : (s + (target - arc[s]) / (arc[s + 1] - arc[s])) / kSteps;
    }
    return u;
}

double RingAzimuth(int ring, int j) {
    const int n = kRingCounts[ring];
    return n == kRimVertices ? RimAzimuth(j) : 2 * kPi * j / n;
}

int RingStart(int ring) {
    int start = 0;
    for (int r = 0; r < ring; ++r) start += kRingCounts[r];
    return start;
}

// Triangles between consecutive rings, stitched by azimuth; the apex is a fan.
std::vector<std::vector<uint32_t>> DomeFaces() {
    std::vector<std::vector<uint32_t>> faces;
    for (int ring = 1; ring < kRings; ++ring) {
        const int na = kRingCounts[ring - 1], nb = kRingCounts[ring];
        const uint32_t a0 = RingStart(ring - 1), b0 = RingStart(ring);
        if (na == 1) {
            for (int j = 0; j < nb; ++j) faces.push_back({a0, b0 + (j + 1) % nb, b0 + j});
            continue;
        }
        auto angle = [&](int r, int j, int n) { return j == n ? 2 * kPi + RingAzimuth(r, 0) : RingAzimuth(r, j); };
        for (int i = 0, j = 0; i < na || j < nb;) {
            if (j == nb || (i < na && angle(ring - 1, i + 1, na) < angle(ring, j + 1, nb))) {
                faces.push_back({a0 + i % na, a0 + (i + 1) % na, b0 + j % nb});
                ++i;
            } else {
                faces.push_back({a0 + i % na, b0 + (j + 1) % nb, b0 + j % nb});
                ++j;
            }
        }
    }
    return faces;
}

// Turns every face so that it is clockwise seen from the side its vertex normals point to.
void OrientFaces(std::vector<std::vector<uint32_t>>& faces, const std::vector<Vec3>& positions,
                 const std::vector<Vec3>& vertexNormals) {
    for (auto& face : faces) {
        const Vec3& p0 = positions[face[0]];
        const Vec3& p1 = positions[face[1]];
        const Vec3& p2 = positions[face[2]];
        const Vec3 g = face.size() == 4 ? Cross(p2 - p0, positions[face[3]] - p1) : Cross(p1 - p0, p2 - p0);
        Vec3 n{0, 0, 0};
        for (uint32_t v : face) n = n + vertexNormals[v];
        if (Dot(g, n) < 0) std::swap(face[1], face[face.size() - 1]);
    }
}

Material ShadingGroup() { return {{0.4f, 0.4f, 0.4f, 1}, 0, {0.4f, 0.4f, 0.4f}, {0, 0, 0}, "initialShadingGroup", {}}; }

Vec2 ProjectFromAbove(const Vec3& p) { return {0.0704 * p.x + 0.4975, -0.0702 * p.z + 0.4967}; }

Mesh DomeMesh(const Dome& dome, int k) {
    static const std::vector<double> bellRings = RingParameters(kBell);
    static const std::vector<double> innerRings = RingParameters(kInnerBell);
    const std::vector<double>& u = &dome == &kBell ? bellRings : innerRings;
    Mesh mesh;
    mesh.name = "polySurfaceShape1";
    std::vector<Vec3> restPositions, restNormals;
    for (int ring = 0; ring < kRings; ++ring)
        for (int j = 0; j < kRingCounts[ring]; ++j) {
            const double a = RingAzimuth(ring, j);
            mesh.positions.push_back(dome.Point(k, u[ring], a));
            mesh.normals.push_back(dome.Normal(k, u[ring], a));
            restPositions.push_back(dome.Point(0, u[ring], a));
            restNormals.push_back(dome.Normal(0, u[ring], a));
            // Texture coordinates stay where keyframe 0 puts them.
            mesh.texcoords.push_back(ProjectFromAbove(restPositions.back()));
        }
    mesh.faces = DomeFaces();
    OrientFaces(mesh.faces, restPositions, restNormals);
    mesh.normalFaces = mesh.faces;
    mesh.materials = {ShadingGroup()};
    mesh.originalVertices = static_cast<uint32_t>(mesh.positions.size());
    for (uint32_t v = 0; v < mesh.originalVertices; ++v) mesh.duplicateOf.push_back(v);
    return mesh;
}

// The texture layout of the later inner-bell keyframes cuts the dome into islands: each band
// between two rings into sectors. A vertex on the border of several islands is copied once for
// every island after its first; the faces of each island use its own copies.
int IslandOf(const std::vector<uint32_t>& face, const std::vector<Vec3>& positions, int band) {
    // The bands of 32-vertex rings are cut at every column; this gives the 634 copies.
    static constexpr int kSectors[kRings - 1] = {1, 1, 2, 3, 32, 32, 32, 32, 32, 32};
    Vec3 c{0, 0, 0};
    for (uint32_t v : face) c = c + positions[v];
    double a = std::atan2(-c.z, c.x);
    if (a < 0) a += 2 * kPi;
    return band * 64 + static_cast<int>(a / (2 * kPi) * kSectors[band]) % kSectors[band];
}

void AddSeamCopies(Mesh& mesh) {
    std::map<std::pair<uint32_t, int>, uint32_t> instance;  // (vertex, island) -> vertex used
    std::vector<bool> placed(mesh.originalVertices, false);
    std::size_t face = 0;
    for (int band = 0; band < kRings - 1; ++band) {
        const std::size_t bandFaces = kRingCounts[band] == 1 ? kRingCounts[band + 1]
                                                             : kRingCounts[band] + kRingCounts[band + 1];
        for (std::size_t f = 0; f < bandFaces; ++f, ++face) {
            const int island = IslandOf(mesh.faces[face], mesh.positions, band);
            for (uint32_t& v : mesh.faces[face]) {
                auto [it, fresh] = instance.try_emplace({v, island}, v);
                if (fresh && placed[v]) {
                    it->second = static_cast<uint32_t>(mesh.positions.size());
                    mesh.positions.push_back(mesh.positions[v]);
                    mesh.texcoords.push_back(mesh.texcoords[v]);
                    mesh.duplicateOf.push_back(v);
                }
                placed[v] = true;
                v = it->second;
            }
        }
    }
}

}  // namespace

Mesh BellMesh(int keyframe) { return DomeMesh(kBell, keyframe); }

Mesh InnerBellMesh(int keyframe) {
    Mesh mesh = DomeMesh(kInnerBell, keyframe);
    if (keyframe >= 2) AddSeamCopies(mesh);
    return mesh;
}

Mesh RimRingMesh(int keyframe) {
    constexpr int kSections = 64, kSides = 4;
    constexpr double kTubeRadius = 0.29;
    Mesh mesh;
    mesh.name = "nurbsToPolyShape1";
    for (int a = 0; a < kSections; ++a) {
        const double azimuth = 2 * kPi * a / kSections;
        const Vec3 centre = AtAzimuth(RimRadius(keyframe, azimuth), RimHeight(keyframe, azimuth), azimuth);
        const Vec3 outward = AtAzimuth(1, 0, azimuth);
        for (int b = 0; b < kSides; ++b) {
            const double phi = kPi / 4 + b * kPi / 2;
            const Vec3 n = std::cos(phi) * outward + Vec3{0, std::sin(phi), 0};
            mesh.positions.push_back(centre + kTubeRadius * n);
            mesh.normals.push_back(n);
        }
    }
    for (uint32_t a = 0; a < kSections; ++a)
        for (uint32_t b = 0; b < kSides; ++b) {
            const uint32_t a1 = (a + 1) % kSections, b1 = (b + 1) % kSides;
            mesh.faces.push_back({a * kSides + b, a1 * kSides + b, a1 * kSides + b1, a * kSides + b1});
        }
    OrientFaces(mesh.faces, mesh.positions, mesh.normals);
    mesh.normalFaces = mesh.faces;
    mesh.materials = {Material{{0.5f, 0.5f, 0.5f, 1}, 1, {0, 0, 0}, {0, 0, 0}, {}, {}}};
    mesh.originalVertices = static_cast<uint32_t>(mesh.positions.size());
    for (uint32_t v = 0; v < mesh.originalVertices; ++v) mesh.duplicateOf.push_back(v);
    return mesh;
}

Mesh StripMesh(int keyframe, int strip) {
    constexpr int kGrid = 9;                      // 9 x 9 vertices, 8 x 8 quads
    constexpr double kHalfWidth = 0.25, kHalfThickness = 0.035;
    constexpr double kInnerRadius = 0.7, kInnerY = 1.7, kOuterY = 1.2;
    static const Vec3 kDirections[4] = {{0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    const Vec3 along = kDirections[strip];
    const Vec3 side{along.z, 0, -along.x};
    const int k = keyframe;

    // Centre line: straight out from the inner radius to the end radius, rising in an arch whose
    // highest point (with the strip's thickness) is the pulse's strip top.
    const double outerRadius = kStripEndRadius[k];
    const double y0 = kInnerY, b = kOuterY + (kBellRimY[k] - kBellRimY[0]) - y0;
    const double rise = kStripTopY[k] - kHalfThickness - y0;
    // y(v) = y0 + b v + 4 h v (1 - v) peaks at y0 + rise when 16h^2 + (8b - 16 rise) h + b^2 = 0.
    const double qb = 8 * b - 16 * rise, h = (-qb + std::sqrt(qb * qb - 64 * b * b)) / 32;
    auto centre = [&](double v) {
        return (kInnerRadius + (outerRadius - kInnerRadius) * v) * along + Vec3{0, y0 + b * v + 4 * h * v * (1 - v), 0};
    };

    Mesh mesh;
    mesh.name = "nurbsToPolyShape" + std::to_string(5 + strip);
    std::vector<Vec3> vertexNormals;
    for (int row = 0; row < kGrid; ++row) {
        const double v = double(row) / (kGrid - 1);
        const Vec3 c = centre(v);
        const Vec3 tangent = Normalize(centre(std::min(v + 1e-4, 1.0)) - centre(std::max(v - 1e-4, 0.0)));
        const Vec3 up = Normalize(Vec3{0, 1, 0} - tangent.y * tangent);
        const double taper = row == 0 || row == kGrid - 1 ? 0 : std::sin(kPi * v);  // pointed ends
        for (int col = 0; col < kGrid; ++col) {
            // Around a flat closed section: the last column meets the first.
            const double phi = 2 * kPi * (col % (kGrid - 1)) / (kGrid - 1);
            mesh.positions.push_back(c + taper * (kHalfWidth * std::cos(phi) * side + kHalfThickness * std::sin(phi) * up));
            vertexNormals.push_back(Normalize(kHalfThickness * std::cos(phi) * side + kHalfWidth * std::sin(phi) * up));
            mesh.texcoords.push_back({double(col) / (kGrid - 1), v});
        }
    }
    // The first and last columns are one seam and share their normals: 9 x 8 of them.
    for (int row = 0; row < kGrid; ++row)
        for (int col = 0; col < kGrid - 1; ++col) mesh.normals.push_back(vertexNormals[row * kGrid + col]);
    auto normalOf = [&](uint32_t v) { return (v / kGrid) * (kGrid - 1) + (v % kGrid) % (kGrid - 1); };
    for (uint32_t row = 0; row + 1 < kGrid; ++row)
        for (uint32_t col = 0; col + 1 < kGrid; ++col) {
            const uint32_t v = row * kGrid + col;
            mesh.faces.push_back({v, v + 1, v + 1 + kGrid, v + kGrid});
        }
    OrientFaces(mesh.faces, mesh.positions, vertexNormals);
    for (const auto& face : mesh.faces) {
        std::vector<uint32_t> normals;
        for (uint32_t v : face) normals.push_back(normalOf(v));
        mesh.normalFaces.push_back(normals);
    }
    mesh.materials = {ShadingGroup()};
    mesh.originalVertices = static_cast<uint32_t>(mesh.positions.size());
    for (uint32_t v = 0; v < mesh.originalVertices; ++v) mesh.duplicateOf.push_back(v);
    return mesh;
}

std::vector<Frame> RimJoints(int keyframe) {
    const int k = keyframe;
    std::vector<Frame> joints(2 * kRimVertices);
    for (int j = 0; j < kRimVertices; ++j) {
        const double a = RimAzimuth(j);
        const Vec3 rim = kBell.Point(k, 1.0, a);
        const double radius = kInnerJointRadius[k] + 0.8 * (RimRadius(k, a) - kBellRimRadius[k]);
        const double y = kInnerJointY[k] + 0.55 * (RimHeight(k, a) - kBellRimY[k]);
        joints[j] = {"joint" + std::to_string(j + 1), Translation(rim), {}, {}};
        joints[kRimVertices + j] = {"joint" + std::to_string(kRimVertices + j + 1), Translation(AtAzimuth(radius, y, a)), {}, {}};
    }
    if (k == 0) {
        // Only a joint's translation counts; this one also carries a turn about y.
        Matrix& m = joints[kRimVertices].matrix;
        const float c = std::cos(Radians(15)), s = std::sin(Radians(15));
        m = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 6.22f, 1.34f, 0.01f, 1};
    }
    return joints;
}

std::vector<Frame> ArmJoints(int keyframe) {
    const int k = keyframe;
    const std::size_t n = kArmAzimuths.size();
    // Each arm sits a little in or out and up or down of the ring's mean, the same in every keyframe.
    std::vector<double> out(n), lift(n);
    double meanOut = 0, meanLift = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const double a = Radians(kArmAzimuths[j]);
        out[j] = std::sin(2 * a + 0.5);
        lift[j] = std::cos(3 * a);
        meanOut += out[j] / n;
        meanLift += lift[j] / n;
    }
    double maxOut = 0, maxLift = 0;
    for (std::size_t j = 0; j < n; ++j) {
        out[j] -= meanOut;
        lift[j] -= meanLift;
        maxOut = std::max(maxOut, std::abs(out[j]));
        maxLift = std::max(maxLift, std::abs(lift[j]));
    }
    std::vector<Frame> joints;
    for (std::size_t j = 0; j < n; ++j) {
        const double a = Radians(kArmAzimuths[j]);
        const double radius = kArmJointRadius[k] + 0.095 * out[j] / maxOut;
        const double y = kArmJointY[k] + 0.04 * lift[j] / maxLift;
        joints.push_back({"joint" + std::to_string(j + 1), Translation({radius * std::cos(a), y, radius * std::sin(a)}), {}, {}});
    }
    return joints;
}

}  // namespace meshgen
