/*
 * The stretch is measured in two passes, the mean first because the deviation needs it, and grey
 * then maps single values with the two results. With no value used both stay 0.
 */
#include "raster/gdal/gdal_grey_stretch.h"

#include <cmath>

KGreyStretch KGreyStretch::of(const double* values, const unsigned char* opaque,
                              std::size_t count) {
    KGreyStretch stretch;
    double sum = 0.0;
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (opaque && !opaque[i]) continue;
        sum += values[i];
        ++used;
    }
    if (used == 0) return stretch;
    stretch.mean = sum / static_cast<double>(used);
    double squares = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (opaque && !opaque[i]) continue;
        // For 10 and 13 the mean is 11.5, both differences truncate from 1.5 to 1, and sigma is 1;
        // grey(10) is then 256 * 0.5 / 4 = 32.
        const double difference = std::trunc(std::fabs(values[i] - stretch.mean));
        squares += difference * difference;
    }
    stretch.sigma = std::sqrt(squares / static_cast<double>(used));
    return stretch;
}

unsigned char KGreyStretch::grey(double value) const {
    const double low = mean - 2.0 * sigma;
    const double high = mean + 2.0 * sigma;
    if (value < low) return 0;
    if (value > high) return 255;
    if (sigma <= 0.0) return 128;
    const double level = 256.0 * (value - low) / (4.0 * sigma);
    return level >= 255.0 ? 255 : static_cast<unsigned char>(level);
}
