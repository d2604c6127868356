#include "shell/show_targets.h"

#include <QTabWidget>
#include <functional>
#include <map>

#include "attribute_table/attribute_values.h"
#include "attribute_table/attributes_table.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map_properties/map_property.h"
#include "shell/about_dialog.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"

namespace {

using Opener = std::function<QWidget*(CMainFrame*, const QStringList& arguments, QString* why)>;

QWidget* openAbout(CMainFrame* frame, const QStringList&, QString*) {
    auto* about = new CAboutDlg(frame);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
    return about;
}

// map-properties[:TAB]: TAB is a page's caption ("General", "Coordinate
// System") or its number from 0.
QWidget* openMapProperties(CMainFrame* frame, const QStringList& arguments, QString* why) {
    auto* dialog = new CMapProperty(frame->view(), frame);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!arguments.isEmpty()) {
        const QString tab = arguments.join(QLatin1Char(':'));
        QTabWidget* tabs = dialog->tabs();
        int found = -1;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i).compare(tab, Qt::CaseInsensitive) == 0 ||
                QString::number(i) == tab) {
                found = i;
            }
        }
        if (found < 0) {
            if (why) *why = QStringLiteral("map-properties has no page \"%1\"").arg(tab);
            delete dialog;
            return nullptr;
        }
        tabs->setCurrentIndex(found);
    }
    dialog->open();
    return dialog;
}

// attribute-table:LAYER: the table of the feature layer of that name.
QWidget* openAttributeTable(CMainFrame* frame, const QStringList& arguments, QString* why) {
    const QString name = arguments.join(QLatin1Char(':'));
    const KMap* map = frame->view()->control()->getMap();
    for (std::uint32_t i = 0; map && i < map->getLayerCount(); ++i) {
        auto* layer = dynamic_cast<KFeatureLayer*>(map->getLayer(int(i)));
        if (layer && layer->getFeatureDataSet() && EngineText(layer->getName()) == name) {
            auto* table = new CAttributesTable(frame->view(), layer, frame);
            table->setAttribute(Qt::WA_DeleteOnClose);
            table->open();
            return table;
        }
    }
    if (why) *why = QStringLiteral("no feature layer named \"%1\"").arg(name);
    return nullptr;
}

const std::map<QString, Opener>& openers() {
    static const std::map<QString, Opener> table = {
        {QStringLiteral("about"), openAbout},
        {QStringLiteral("map-properties"), openMapProperties},
        {QStringLiteral("attribute-table"), openAttributeTable},
    };
    return table;
}

}  // namespace

QWidget* OpenShowTarget(CMainFrame* frame, const QString& what, QString* why) {
    QStringList parts = what.split(QLatin1Char(':'));
    const QString name = parts.takeFirst();
    const auto found = openers().find(name);
    if (found == openers().end()) {
        if (why) {
            *why = QStringLiteral("unknown window \"%1\" (known: %2)")
                       .arg(name, ShowTargetNames().join(QStringLiteral(", ")));
        }
        return nullptr;
    }
    return found->second(frame, parts, why);
}

QStringList ShowTargetNames() {
    QStringList names;
    for (const auto& entry : openers()) names << entry.first;
    return names;
}
