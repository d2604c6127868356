#include "map/screen_mapping.h"

#include "map/paint_env.h"
#include "map/view_transform.h"

KScreenMapping::KScreenMapping(const KPaintEnv& env) : m_scale(env.m_mapscale) {
    const KRect bounds = env.getMapBounds();
    m_left = bounds.m_left;
    m_top = bounds.m_top;
}

kcp_point KScreenMapping::toScreen(double x, double y) const {
    return kcp_point(KTruncateToPixel((x - m_left) / m_scale),
                     KTruncateToPixel((m_top - y) / m_scale));
}

int KScreenMapping::convertRun(const double* x, const double* y, int n, kcp_point* out) const {
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int px = KTruncateToPixel((x[i] - m_left) / m_scale);
        const int py = KTruncateToPixel((m_top - y[i]) / m_scale);
        if (count > 0 && out[count - 1].m_x == px && out[count - 1].m_y == py) continue;
        out[count].m_x = px;
        out[count].m_y = py;
        ++count;
    }
    return count;
}
