#include "shell/show_targets.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <functional>
#include <map>

#include "layer_properties/layer_property.h"
#include "map/layer.h"
#include "map/map.h"
#include "shell/about_dialog.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"

namespace {

using Opener = std::function<QWidget*(CMainFrame*, const QStringList& arguments, QString* why)>;

QWidget* openAbout(CMainFrame* frame, const QStringList&, QString*) {
    auto* about = new CAboutDlg(frame);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
    return about;
}

// The layer of that name in the map; its item becomes the list's selected
// one, as when the user chooses Properties on it.
KLayer* selectLayerNamed(CMainFrame* frame, const QString& name) {
    const KMap* map = frame->view()->control()->getMap();
    QTreeWidgetItem* root = frame->layerList()->tree()->topLevelItem(0);
    for (int n = 0; map && root && n < int(map->getLayerCount()) && n < root->childCount(); ++n) {
        KLayer* layer = map->getLayer(n);
        if (layer->getName() && QString::fromLocal8Bit(layer->getName()) == name) {
            frame->layerList()->tree()->setCurrentItem(root->child(n));
            return layer;
        }
    }
    return nullptr;
}

// The page named by its title (ignoring case) or its number from 0; -1
// when there is none.
int tabIndex(const QTabWidget* tabs, const QString& wanted) {
    bool isNumber = false;
    const int number = wanted.toInt(&isNumber);
    if (isNumber) return number >= 0 && number < tabs->count() ? number : -1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i).compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// layer-properties:LAYER[:TAB], TAB a page's title or its number from 0.
QWidget* openLayerProperties(CMainFrame* frame, const QStringList& arguments, QString* why) {
    KLayer* layer = arguments.isEmpty() ? nullptr : selectLayerNamed(frame, arguments[0]);
    if (!layer) {
        if (why) *why = QStringLiteral("layer-properties needs the name of a layer of the map");
        return nullptr;
    }
    auto* dialog = new CLayerProperty(layer, frame->layerList(), frame->view(), frame);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (arguments.size() > 1) {
        const int tab = tabIndex(dialog->tabs(), arguments[1]);
        if (tab < 0) {
            delete dialog;
            if (why)
                *why = QStringLiteral("the layer properties have no page \"%1\"").arg(arguments[1]);
            return nullptr;
        }
        dialog->tabs()->setCurrentIndex(tab);
    }
    dialog->open();
    return dialog;
}

const std::map<QString, Opener>& openers() {
    static const std::map<QString, Opener> table = {
        {QStringLiteral("about"), openAbout},
        {QStringLiteral("layer-properties"), openLayerProperties},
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
