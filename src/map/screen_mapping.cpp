#include "map/screen_mapping.h"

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

int KScreenMapping::continueRun(const double* x, const double* y, int n, kcp_point* out,
                                int count) const {
    int lastX = count > 0 ? out[count - 1].m_x : 0;
    int lastY = count > 0 ? out[count - 1].m_y : 0;
    for (int i = 0; i < n; ++i) {
        int px = 0, py = 0;
        toPixel(x[i], y[i], px, py);
        if (count > 0 && px == lastX && py == lastY) continue;
        out[count].m_x = lastX = px;
        out[count].m_y = lastY = py;
        ++count;
    }
    return count;
}
