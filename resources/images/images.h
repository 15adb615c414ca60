#pragma once
// The program's five pictures ("RESJ" 111, 113, 115, 116, 117).
#include "image_files.h"

namespace images {

IndexedImage StrandSprite();    // 111: radial glow, white through lavender and blue to black
RgbImage BellImage();           // 113: mid-blue ground strewn with light-blue specks
IndexedImage StripImage();      // 115: grey fibrous cloud, fibres across, bright and dark bands
IndexedImage RimImage();        // 116: grey streaks across, a bright band down columns 16-28
IndexedImage ParticleSprite();  // 117: soft grey puffs fading to black corners

}  // namespace images
