#include "map/screen_mapping.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "kcp/kcp_processor.h"
#include "map/paint_env.h"
#include "map/view_transform.h"

KScreenMapping::KScreenMapping(const KPaintEnv& env)
    : m_scale(env.m_mapscale), m_inverse(1.0 / env.m_mapscale) {
    const KRect bounds = env.getMapBounds();
    m_left = bounds.m_left;
    m_top = bounds.m_top;
}

int KScreenMapping::convertRun(const double* x, const double* y, int n, kcp_point* out) const {
    return continueRun(x, y, n, out, 0);
}

namespace {

// Appends the pixel to the run unless it repeats the last one.
inline void keepPixel(kcp_point* out, int& count, int px, int py) {
    if (count > 0 && out[count - 1].m_x == px && out[count - 1].m_y == py) return;
    out[count].m_x = px;
    out[count].m_y = py;
    ++count;
}

}  // namespace

int KScreenMapping::continueRun(const double* x, const double* y, int n, kcp_point* out,
                                int count) const {
    // The wide path takes whole groups of four where it can; the points
    // after them go one at a time.
    for (int i = continueRunWide(x, y, n, out, count); i < n; ++i) {
        int px = 0, py = 0;
        toPixel(x[i], y[i], px, py);
        keepPixel(out, count, px, py);
    }
    return count;
}

#if defined(__x86_64__)

// The pixels of four points by the steps of pixelOf's first branch: px and
// py receive the truncated products, and the answer has bit k set when
// point k's pair is sure (else pixelOf decides). A product out of range or
// not a number converts to the integer indefinite value, never sure.
__attribute__((target("avx2"))) int KScreenMapping::estimateFour(const double* x, const double* y,
                                                                 int* px, int* py) const {
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d limit = _mm256_set1_pd(kFastLimit);
    const __m256d low = _mm256_set1_pd(kMargin);
    const __m256d high = _mm256_set1_pd(1.0 - kMargin);
    const __m256d inverse = _mm256_set1_pd(m_inverse);
    const __m256d ex =
        _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(x), _mm256_set1_pd(m_left)), inverse);
    const __m256d ey =
        _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(m_top), _mm256_loadu_pd(y)), inverse);
    const __m128i wx = _mm256_cvttpd_epi32(ex);
    const __m128i wy = _mm256_cvttpd_epi32(ey);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px), wx);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(py), wy);
    const __m256d ax = _mm256_andnot_pd(sign, _mm256_sub_pd(ex, _mm256_cvtepi32_pd(wx)));
    const __m256d ay = _mm256_andnot_pd(sign, _mm256_sub_pd(ey, _mm256_cvtepi32_pd(wy)));
    __m256d sure = _mm256_and_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, ex), limit, _CMP_LT_OQ),
                                 _mm256_cmp_pd(_mm256_andnot_pd(sign, ey), limit, _CMP_LT_OQ));
    sure = _mm256_and_pd(sure, _mm256_and_pd(_mm256_cmp_pd(ax, low, _CMP_GT_OQ),
                                             _mm256_cmp_pd(ax, high, _CMP_LT_OQ)));
    sure = _mm256_and_pd(sure, _mm256_and_pd(_mm256_cmp_pd(ay, low, _CMP_GT_OQ),
                                             _mm256_cmp_pd(ay, high, _CMP_LT_OQ)));
    return _mm256_movemask_pd(sure);
}

// The arithmetic is pixelOf's, the same operations in the same order, so
// the pixels are those of the plain loop.
__attribute__((target("avx2"))) int KScreenMapping::continueRunWide(const double* x,
                                                                    const double* y, int n,
                                                                    kcp_point* out,
                                                                    int& count) const {
    if (!KCPProcessorHasAvx2()) return 0;
    int px[4];
    int py[4];
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const int sure = estimateFour(x + i, y + i, px, py);
        for (int k = 0; k < 4; ++k) {
            if (!(sure >> k & 1)) {
                px[k] = pixelOf(x[i + k] - m_left);
                py[k] = pixelOf(m_top - y[i + k]);
            }
            keepPixel(out, count, px[k], py[k]);
        }
    }
    return i;
}

#else

int KScreenMapping::continueRunWide(const double*, const double*, int, kcp_point*, int&) const {
    return 0;
}

#endif
