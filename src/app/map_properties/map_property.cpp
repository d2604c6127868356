/*
 * Puts the two property pages into tabs and ties their Apply calls to the OK button. The pages
 * read the map control while they are constructed, and edits stay in their widgets until accept
 * runs. Cancel goes straight to QDialog::reject, so no page is applied.
 */
#include "map_properties/map_property.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "map_properties/map_crs_page.h"
#include "map_properties/map_general_page.h"
#include "shell/corvane_view.h"

CMapProperty::CMapProperty(CCorvaneView* view, QWidget* parent)
    : QDialog(parent), m_view(view), m_tabs(new QTabWidget(this)) {
    setObjectName(QStringLiteral("CMapProperty"));
    setWindowTitle(tr("Map Properties"));
    m_tabs->setObjectName(QStringLiteral("tab1004"));
    // The tab widget owns both pages; m_general and m_crs are plain pointers that live as long as
    // the dialog.
    m_general = new CMapGeneralPage(view, m_tabs);
    m_crs = new CMapCRSPage(view, m_tabs);
    m_tabs->addTab(m_general, tr("General"));
    m_tabs->addTab(m_crs, tr("Coordinate System"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CMapProperty::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);
    resize(420, 320);
}

void CMapProperty::accept() {
    // One flag is passed through both pages, so the view is redrawn once at most, after all values
    // are written and before the dialog closes.
    bool redraw = false;
    m_general->Apply(redraw);
    m_crs->Apply(redraw);
    if (redraw) m_view->redraw();
    QDialog::accept();
}
