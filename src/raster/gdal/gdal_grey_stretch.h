#pragma once
// KGreyStretch: how a single-band raster becomes grey. The values read (as
// bytes) give a mean m and a standard deviation s, the deviation taken from
// the absolute differences |v - m| truncated to whole numbers. Values below
// m - 2s are black, values above m + 2s white, and the range between is
// spread evenly over the 256 greys.
//
// A window whose values all equal their mean (s = 0) has no range to
// spread: those values are drawn in the middle grey (128) rather than
// dividing by zero.

#include <cstddef>

struct KGreyStretch {
    // Mean and deviation of the values.
    static KGreyStretch of(const unsigned char* values, std::size_t count);

    // The grey of one value.
    unsigned char grey(unsigned char value) const;

    double mean = 0.0;
    double sigma = 0.0;
};
