/*
 * Loads an image through GDAL into three byte planes and counts over them. A successful
 * readPngImage leaves red, green and blue equally long, width times height, and both counting
 * functions depend on that: they take their bound from red and index the other two with it.
 */
#include "png_image.h"

#include <gdal.h>

#include <cstdint>
#include <set>

bool readPngImage(const std::string& path, PngImage& image) {
    GDALAllRegister();
    GDALDatasetH png = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!png || GDALGetRasterCount(png) < 3) {
        if (png) GDALClose(png);
        return false;
    }
    image.width = GDALGetRasterXSize(png);
    image.height = GDALGetRasterYSize(png);
    std::vector<unsigned char>* bands[] = {&image.red, &image.green, &image.blue};
    bool ok = true;
    for (int b = 0; b < 3; ++b) {
        bands[b]->resize(static_cast<std::size_t>(image.width) * image.height);
        // GDAL numbers bands from 1, hence b + 1. After one failed read ok skips the later ones.
        ok = ok &&
             GDALRasterIO(GDALGetRasterBand(png, b + 1), GF_Read, 0, 0, image.width, image.height,
                          bands[b]->data(), image.width, image.height, GDT_Byte, 0, 0) == CE_None;
    }
    GDALClose(png);
    return ok;
}

long long countPixels(const PngImage& image, unsigned char r, unsigned char g, unsigned char b) {
    long long count = 0;
    for (std::size_t i = 0; i < image.red.size(); ++i) {
        if (image.red[i] == r && image.green[i] == g && image.blue[i] == b) ++count;
    }
    return count;
}

std::size_t countColours(const PngImage& image) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < image.red.size(); ++i) {
        // Packed as 0xRRGGBB, so (255, 0, 16) becomes 0xFF0010 and equal colours share one entry.
        colours.insert(static_cast<std::uint32_t>(image.red[i]) << 16 |
                       static_cast<std::uint32_t>(image.green[i]) << 8 | image.blue[i]);
    }
    return colours.size();
}
