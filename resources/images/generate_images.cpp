// Writes the program's images into the given folder: 111.bmp 113.jpg 115.bmp 116.bmp 117.bmp.
#include <cstdio>
#include <string>

#include "images.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        // Exit code 2 marks a wrong argument count, apart from 1 for a failed write.
        return 2;
    }
    const std::string dir = argv[1];
    // The && chain stops at the first failed write, so later images are skipped while earlier ones
    // stay in the folder.
    const bool ok = images::WriteBmp8(dir + "/111.bmp", images::StrandSprite()) &&
                    images::WriteJpeg(dir + "/113.jpg", images::BellImage(), 90) &&
                    images::WriteBmp8(dir + "/115.bmp", images::StripImage()) &&
                    images::WriteBmp8(dir + "/116.bmp", images::RimImage()) &&
                    images::WriteBmp8(dir + "/117.bmp", images::ParticleSprite());
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the images into %s\n", argv[0], dir.c_str());
        return 1;
    }
    return 0;
}
