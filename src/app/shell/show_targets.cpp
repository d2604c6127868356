#include "shell/show_targets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>
#include <map>

#include "attribute_table/attribute_values.h"
#include "attribute_table/attributes_table.h"
#include "common/user_messages.h"
#include "geometry/point.h"
#include "identify/identify_tool.h"
#include "layer_properties/layer_property.h"
#include "map/feature_layer.h"
#include "map/layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/simple_render.h"
#include "map_properties/map_property.h"
#include "shell/about_dialog.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "symbol_editor/marker_font.h"
#include "symbol_editor/symbol_dlg.h"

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

KFeatureLayer* featureLayerNamed(CMainFrame* frame, const QString& name) {
    const KMap* map = frame->view()->control()->getMap();
    for (int i = 0; map && i < int(map->getLayerCount()); ++i) {
        KLayer* layer = map->getLayer(i);
        if (layer && layer->getType() == KLT_Feature &&
            QString::fromLocal8Bit(layer->getName()) == name) {
            return static_cast<KFeatureLayer*>(layer);
        }
    }
    return nullptr;
}

// Chooses the entry of the drop-down as the user would.
bool chooseEntry(QComboBox* list, const QString& text, QString* why) {
    const int entry = list ? list->findText(text) : -1;
    if (entry < 0) {
        if (why) *why = QStringLiteral("no entry \"%1\" in the symbol editor").arg(text);
        return false;
    }
    list->setCurrentIndex(entry);
    return true;
}

// symbol-editor:LAYER[:KIND[:FACE[:GLYPH]]] - the symbol editor on a copy of
// the layer's default symbol; for a point layer KIND is chosen in "Type:" as
// the user would ("Bmp Marker", "Font Marker"), FACE in the glyph page, and
// the glyph of code GLYPH clicked there.
QWidget* openSymbolEditor(CMainFrame* frame, const QStringList& arguments, QString* why) {
    KFeatureLayer* layer = arguments.isEmpty() ? nullptr : featureLayerNamed(frame, arguments[0]);
    const auto* render =
        layer ? dynamic_cast<const KFeatureRenderSimple*>(layer->getRender()) : nullptr;
    if (!render || !render->getPaint()) {
        if (why) *why = QStringLiteral("no feature layer \"%1\"").arg(arguments.value(0));
        return nullptr;
    }
    auto* dialog = new CSymbolDlg(*render->getPaint(), layer->getGeometryType(), true, frame);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (arguments.size() > 1) {
        QComboBox* kinds = dialog->symbolPage()
                               ? dialog->symbolPage()->findChild<QComboBox*>(
                                     QStringLiteral("combo1013"), Qt::FindDirectChildrenOnly)
                               : nullptr;
        if (!chooseEntry(kinds, arguments[1], why)) {
            delete dialog;
            return nullptr;
        }
    }
    const auto* glyphPage = dialog->findChild<CMarkerFont*>();
    if (arguments.size() > 2 &&
        !chooseEntry(
            glyphPage ? glyphPage->findChild<QComboBox*>(QStringLiteral("combo1013")) : nullptr,
            arguments[2], why)) {
        delete dialog;
        return nullptr;
    }
    if (arguments.size() > 3 && glyphPage) {
        // The glyph clicked in the list.
        QListView* glyphs = glyphPage->glyphList();
        const QModelIndex glyph = glyphs->model()->index(arguments[3].toInt(), 0);
        glyphs->setCurrentIndex(glyph);
        glyphs->scrollTo(glyph);
        emit glyphs->clicked(glyph);
    }
    dialog->open();
    return dialog;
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

// attribute-table:LAYER[:WHERE]: the table of the feature layer of that
// name, beside the map, with the where clause applied when one is given.
QWidget* openAttributeTable(CMainFrame* frame, const QStringList& arguments, QString* why) {
    const QString name = arguments.value(0);
    const QString where = arguments.mid(1).join(QLatin1Char(':'));
    const KMap* map = frame->view()->control()->getMap();
    for (std::uint32_t i = 0; map && i < map->getLayerCount(); ++i) {
        auto* layer = dynamic_cast<KFeatureLayer*>(map->getLayer(int(i)));
        if (layer && layer->getFeatureDataSet() && EngineText(layer->getName()) == name) {
            CAttributesTable* table = ShowAttributeTable(frame->view(), layer, frame);
            if (!where.isEmpty()) {
                table->filterEdit()->setText(where);
                table->applyFilter();
            }
            return table;
        }
    }
    if (why) *why = QStringLiteral("no feature layer named \"%1\"").arg(name);
    return nullptr;
}

// identify:X,Y: the identify tool clicked at the map point X,Y (map units).
// The answer is the main window itself, with the panel and the highlight.
QWidget* openIdentify(CMainFrame* frame, const QStringList& arguments, QString* why) {
    const QStringList xy = arguments.join(QLatin1Char(':')).split(QLatin1Char(','));
    bool xRead = false;
    bool yRead = false;
    const double x = xy.value(0).toDouble(&xRead);
    const double y = xy.value(1).toDouble(&yRead);
    if (xy.size() != 2 || !xRead || !yRead) {
        if (why) *why = QStringLiteral("identify needs a map point X,Y");
        return nullptr;
    }
    frame->runCommand(ID_IDENTIFY);
    const kcp_point at = frame->view()->control()->mapToScreen(KPoint(x, y));
    CIdentifyTool(frame->view()).OnLButtonUp(0, at.m_x, at.m_y);
    return frame;
}

// save-prompt: the question a modified map asks before it goes.
QWidget* openSavePrompt(CMainFrame* frame, const QStringList&, QString*) {
    QMessageBox* box = NewMessageBox(frame, frame->saveChangesQuestion(),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Warning);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

// add-data:PATH[,PATH...]: the files added as Add Data adds them; those that
// cannot be added are named in the message bar. The answer is the window.
QWidget* openAddData(CMainFrame* frame, const QStringList& arguments, QString* why) {
    const QStringList paths =
        arguments.join(QLatin1Char(':')).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (paths.isEmpty()) {
        if (why) *why = QStringLiteral("add-data needs the paths of data files");
        return nullptr;
    }
    frame->addDataFiles(paths);
    return frame;
}

const std::map<QString, Opener>& openers() {
    static const std::map<QString, Opener> table = {
        {QStringLiteral("about"), openAbout},
        {QStringLiteral("map-properties"), openMapProperties},
        {QStringLiteral("attribute-table"), openAttributeTable},
        {QStringLiteral("identify"), openIdentify},
        {QStringLiteral("symbol-editor"), openSymbolEditor},
        {QStringLiteral("layer-properties"), openLayerProperties},
        {QStringLiteral("save-prompt"), openSavePrompt},
        {QStringLiteral("add-data"), openAddData},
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
