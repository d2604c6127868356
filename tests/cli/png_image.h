#pragma once
// PNG images written by corvane-cli, read back with GDAL for pixel checks.

#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> red, green, blue;

    bool operator==(const PngImage& other) const = default;
};

// False when the file is not an image of at least three bands.
bool readPngImage(const std::string& path, PngImage& image);
long long countPixels(const PngImage& image, unsigned char r, unsigned char g, unsigned char b);
// The number of different colours in the image.
std::size_t countColours(const PngImage& image);
