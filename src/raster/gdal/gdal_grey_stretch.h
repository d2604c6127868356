#pragma once
// KGreyStretch: how a single-band raster becomes grey. The band's values,
// read at their own type (an elevation model's negative and fractional
// heights, 16-bit values above 255), give a mean m and a standard
// deviation s, the deviation taken from the absolute differences |v - m|
// truncated to whole numbers. Values below m - 2s are black, values above
// m + 2s white, and the range between is spread evenly over the 256 greys.
// Byte data gets exactly the greys it got when it was read as bytes.
//
// A window whose values all equal their mean (s = 0) has no range to
// spread: those values are drawn in the middle grey (128) rather than
// dividing by zero. Transparent pixels (nodata, alpha 0) take no part in
// the mean and deviation.

#include <cstddef>

struct KGreyStretch {
    // Mean and deviation of the values whose opaque entry is not 0 (every
    // value when opaque is null).
    static KGreyStretch of(const double* values, const unsigned char* opaque, std::size_t count);

    // The grey of one value.
    unsigned char grey(double value) const;

    double mean = 0.0;
    double sigma = 0.0;
};
