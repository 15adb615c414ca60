#pragma once
// One pulse of the bell over the ten keyframes: the mean values every shape and joint set of the
// pack is built around (radius is the distance from the y axis).
#include <array>

namespace meshgen {

constexpr int kKeyframes = 10;
using PerKeyframe = std::array<double, kKeyframes>;

constexpr PerKeyframe kBellRimRadius{6.79, 6.49, 6.12, 5.81, 5.67, 5.78, 6.11, 6.52, 6.84, 6.95};
constexpr PerKeyframe kBellRimY{0.72, 0.42, 0.10, -0.08, -0.07, 0.11, 0.39, 0.67, 0.88, 0.92};
constexpr PerKeyframe kBellApexY{6.38, 6.38, 6.37, 6.35, 6.31, 6.28, 6.26, 6.28, 6.31, 6.35};
constexpr PerKeyframe kInnerBellTopY{2.97, 2.98, 3.00, 3.03, 3.08, 3.12, 3.13, 3.11, 3.05, 3.00};
constexpr PerKeyframe kInnerJointRadius{6.28, 6.00, 5.72, 5.55, 5.58, 5.80, 6.12, 6.41, 6.56, 6.52};
constexpr PerKeyframe kInnerJointY{1.35, 1.03, 0.77, 0.67, 0.76, 0.98, 1.27, 1.55, 1.70, 1.65};
constexpr PerKeyframe kArmJointRadius{0.79, 0.79, 0.79, 0.80, 0.81, 0.82, 0.83, 0.82, 0.81, 0.80};
constexpr PerKeyframe kArmJointY{1.99, 2.00, 1.98, 1.94, 1.89, 1.86, 1.85, 1.86, 1.90, 1.94};
constexpr PerKeyframe kStripEndRadius{6.22, 5.92, 5.59, 5.36, 5.35, 5.57, 5.92, 6.26, 6.46, 6.45};
constexpr PerKeyframe kStripTopY{3.12, 3.12, 3.15, 3.19, 3.26, 3.33, 3.35, 3.33, 3.27, 3.19};

// Azimuths of the twelve oral-arm joints in keyframe 0, degrees from +x towards +z.
constexpr std::array<double, 12> kArmAzimuths{94, 66, 24, -4, -30, -69, -94, -117, -153, -176, 158, 120};

}  // namespace meshgen
