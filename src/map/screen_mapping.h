#pragma once
// KScreenMapping: map points (already turned by the view rotation) to the
// surface's pixels, as every drawing operation converts them: the pixel
// whose top-left corner is at or before the point, each coordinate
// truncated toward zero.

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "map/view_transform.h"
#include "symbols/kcp_element.h"

class KPaintEnv;

// Vertices converted to pixels at a time where the pixels go to a buffer
// that grows as they come: the buffer then holds the pixels kept and one
// slice, not every vertex of a long line.
constexpr int kScreenSlice = 4096;

class KScreenMapping {
public:
    // The view of the environment's current redraw.
    explicit KScreenMapping(const KPaintEnv& env);

    kcp_point toScreen(double x, double y) const {
        int px = 0, py = 0;
        toPixel(x, y, px, py);
        return kcp_point(px, py);
    }
    // As toScreen, without making a point: the loops over every vertex of a
    // feature use it.
    void toPixel(double x, double y, int& px, int& py) const {
#if defined(__SSE2__)
        // Both coordinates at once, by the same steps as pixelOf.
        const __m128d offset = _mm_sub_pd(_mm_set_pd(m_top, x), _mm_set_pd(y, m_left));
        const __m128d estimate = _mm_mul_pd(offset, _mm_set1_pd(m_inverse));
        const __m128i whole = _mm_cvttpd_epi32(estimate);
        const __m128d sign = _mm_set1_pd(-0.0);
        const __m128d size = _mm_andnot_pd(sign, estimate);
        const __m128d away = _mm_andnot_pd(sign, _mm_sub_pd(estimate, _mm_cvtepi32_pd(whole)));
        const __m128d fast = _mm_and_pd(_mm_cmplt_pd(size, _mm_set1_pd(kFastLimit)),
                                        _mm_and_pd(_mm_cmpgt_pd(away, _mm_set1_pd(kMargin)),
                                                   _mm_cmplt_pd(away, _mm_set1_pd(1.0 - kMargin))));
        if (_mm_movemask_pd(fast) == 3) {
            px = _mm_cvtsi128_si32(whole);
            py = _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1));
            return;
        }
#endif
        px = pixelOf(x - m_left);
        py = pixelOf(m_top - y);
    }

    // Converts the n points into out (room for n), leaving out every point
    // that lands on the pixel of the point before it: the rasterizer gains
    // nothing from them. Answers the number written (1 for n points that
    // all share a pixel, 0 for none).
    int convertRun(const double* x, const double* y, int n, kcp_point* out) const;
    // As convertRun, appending to the count pixels already in out (room for
    // count + n), the first new point compared with the last of them.
    int continueRun(const double* x, const double* y, int n, kcp_point* out, int count) const;

private:
    // continueRun over the whole groups of four points, four at a time, on
    // processors with AVX2; answers how many points it took (none on
    // other processors).
    int continueRunWide(const double* x, const double* y, int n, kcp_point* out, int& count) const;
    // The estimate of pixelOf for four points at once (AVX2): the pixels
    // in px and py, and a bit per point whose pixels are sure.
    int estimateFour(const double* x, const double* y, int* px, int* py) const;

    // KTruncateToPixel(offset / m_scale), the division spared: the product
    // with the inverse scale lies within 5e-7 pixels of the quotient for
    // every pixel the view can hold, so it truncates the same whenever it
    // is more than 1e-6 from a whole pixel. Only products closer than that,
    // and those far off the view, are divided.
    static constexpr double kFastLimit = 1 << 29;
    static constexpr double kMargin = 1e-6;

    int pixelOf(double offset) const {
        const double estimate = offset * m_inverse;
        if (estimate > -kFastLimit && estimate < kFastLimit) {
            // Truncated toward zero, the part left over is below 1 in size
            // on either side of zero.
            const int whole = static_cast<int>(estimate);
            const double away = std::fabs(estimate - whole);
            if (away > kMargin && away < 1.0 - kMargin) return whole;
        }
        return KTruncateToPixel(offset / m_scale);
    }

    double m_left;
    double m_top;
    double m_scale;
    double m_inverse;
};
