#include "shell/map_printing.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "kcp/kref.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/paint_env.h"

namespace {

// The largest map image drawn for a page; larger pages get the image
// stretched (a 600 dpi A4 page fits without).
constexpr int kLargestSide = 7200;

}  // namespace

bool PrintMap(QPrinter* printer, const KMapControl& view, QString* why) {
    QPainter painter;
    if (!printer || !painter.begin(printer)) {
        if (why)
            *why = QCoreApplication::translate("CMapPrinting", "The printer cannot be started.");
        return false;
    }
    const QRect page = painter.viewport();
    if (page.width() <= 0 || page.height() <= 0) return true;
    const double shrink =
        std::min(1.0, double(kLargestSide) / double(std::max(page.width(), page.height())));
    const int width = std::max(1, int(std::lround(page.width() * shrink)));
    const int height = std::max(1, int(std::lround(page.height() * shrink)));

    // A control of its own, drawing the same map at the page's size.
    KRef<KMapControl_qt> control(new KMapControl_qt());
    control->setMap(view.getMap());
    control->m_bgcolor = view.m_bgcolor;
    control->m_rotation = view.m_rotation;
    if (view.getPaintEnv() && control->getPaintEnv()) {
        control->getPaintEnv()->setDodgeLabel(view.getPaintEnv()->m_dodgelabel);
    }
    if (!control->resize(std::uint32_t(width), std::uint32_t(height))) {
        if (why)
            *why = QCoreApplication::translate("CMapPrinting",
                                               "There is not enough memory to draw the page.");
        return false;
    }
    control->setMapBounds(view.getMapBounds());
    control->redrawMapNew();

    int bytesPerLine = 0;
    const unsigned char* rows = control->getImageRows(&bytesPerLine);
    if (!rows) {
        if (why) *why = QCoreApplication::translate("CMapPrinting", "The page could not be drawn.");
        return false;
    }
    // The page gets pixels of its own: a print preview records what is drawn
    // and plays it back later, long after this control and its surface are
    // gone, so an image over the surface's memory would be read after free.
    const QImage image = QImage(rows, width, height, bytesPerLine, QImage::Format_RGB32).copy();
    painter.drawImage(QRect(0, 0, page.width(), page.height()), image);
    // Let the page control go before the map, which the view's control keeps.
    control->setMap(nullptr);
    return true;
}
