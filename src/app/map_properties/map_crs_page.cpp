/*
 * Builds a page that shows the coordinate system of the view's map as read-only WKT. The text is
 * read once, in the constructor, so a page already open does not follow later changes to the map.
 * Apply is inherited from the base page and writes nothing.
 */
#include "map_properties/map_crs_page.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "attribute_table/attribute_values.h"
#include "crs/coordinate_reference_system.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "shell/corvane_view.h"

CMapCRSPage::CMapCRSPage(CCorvaneView* view, QWidget* parent)
    : CMapPropertyPage(view, parent), m_wkt(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("CMapCRSPage"));
    m_wkt->setObjectName(QStringLiteral("edit1007"));
    m_wkt->setReadOnly(true);
    m_wkt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const KMap* map = m_view->control()->getMap();
    // A missing map and a map without a coordinate system both end as a null crs and show
    // "Unknown".
    const KCoordinateReferenceSystem* crs = map ? map->getCRS() : nullptr;
    m_wkt->setPlainText(crs ? EngineText(crs->toWkt().c_str()) : tr("Unknown"));

    auto* group = new QGroupBox(tr("Coordinate System"), this);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addWidget(m_wkt);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
}
