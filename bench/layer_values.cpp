// The value reading of the layer properties' unique-value render page,
// timed against one plain read of the same field through the engine in the
// same run: Add All Values (every distinct value becomes a row; its
// preview is drawn when the row is shown, its paint made when the render
// must hold it, timed apart) and the opening of the value list (the first
// 100 distinct texts).
//
// Usage: layer_values [--runs N] FILE.shp FIELD[:no] [FILE.shp FIELD[:no] ...]
// The question at 100 values is answered Yes (every value becomes a row),
// or No for a field given with ":no" (a field of very many values).
// Prints per case the best time of each and the ratios to the plain read.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "common/user_messages.h"
#include "data/feature_cursor.h"
#include "data/feature_data_set.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"
#include "layer_properties/unique_render_page.h"
#include "layer_properties/value_list.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"

namespace {

// The best wall time in seconds over the runs.
double bestTime(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        best = std::min(best, double(clock.nsecsElapsed()) / 1e9);
    }
    return best;
}

// One plain read of the field: every feature's value through a cursor.
int plainRead(KFeatureDataSet* set, int field) {
    KRef<KFeatureCursor> cursor(set->query(nullptr, nullptr));
    if (!cursor) return 0;
    cursor->reset();
    int values = 0;
    for (int i = 0; i < cursor->getCount(); ++i) {
        KRef<KData> value(cursor->nextValue(field));
        if (value) ++values;
    }
    return values;
}

bool runCase(CMainFrame& frame, int runs, const char* path, const QByteArray& fieldArgument) {
    const bool stopAt100 = fieldArgument.endsWith(":no");
    const QByteArray bareField = stopAt100 ? fieldArgument.chopped(3) : fieldArgument;
    const char* fieldName = bareField.constData();
    SetUserAnswerer(
        [stopAt100](const QString&) { return stopAt100 ? QMessageBox::No : QMessageBox::Yes; });
    if (!frame.addData(QString::fromLocal8Bit(path))) {
        std::fprintf(stderr, "layer_values: cannot open %s\n", path);
        return false;
    }
    KMap* map = frame.view()->control()->getMap();
    auto* layer = static_cast<KFeatureLayer*>(map->getLayer(int(map->getLayerCount()) - 1));
    KFeatureDataSet* set = layer->getFeatureDataSet();
    const int field = set ? set->getFieldIndex(fieldName) : -1;
    if (field < 0) {
        std::fprintf(stderr, "layer_values: %s has no field %s\n", path, fieldName);
        return false;
    }
    int read = 0;
    const double plain = bestTime(runs, [&] { read = plainRead(set, field); });

    // The command alone: the page is opened before and closed after the
    // clock runs, as a user opens the dialog once and then adds the values.
    // The rows' paints are made when the render must hold them (on OK, at
    // the latest): timed apart, after the command.
    int rows = 0;
    double addAll = 1e300;
    double paints = 1e300;
    for (int run = 0; run < runs; ++run) {
        CUniqueRenderPage page;
        page.SetLayer(layer, nullptr);
        page.fieldList()->setCurrentIndex(field);
        addAll = std::min(addAll, bestTime(1, [&] { page.AddAllValues(); }));
        paints = std::min(paints, bestTime(1, [&] { page.workingRender(); }));
        rows = page.valueList()->model()->rowCount() - 1;
    }
    int listed = 0;
    const double valueList = bestTime(runs, [&] {
        CUniqueRenderPage page;
        page.SetLayer(layer, nullptr);
        CValueList list(set, field, {}, &page);
        listed = list.list()->count();
    });
    std::printf("%s %s: %d features, %d values\n",
                std::strrchr(path, '/') ? std::strrchr(path, '/') + 1 : path, fieldName,
                set->getFeatureCount(), read);
    std::printf("  plain read       %10.3f ms\n", plain * 1e3);
    std::printf("  Add All Values   %10.3f ms  ratio %.2f  (%d rows)\n", addAll * 1e3,
                addAll / plain, rows);
    std::printf("  their paints     %10.3f ms  (made on OK)\n", paints * 1e3);
    std::printf("  value list open  %10.3f ms  ratio %.2f  (%d entries)\n", valueList * 1e3,
                valueList / plain, listed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int runs = 3;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        std::fprintf(
            stderr,
            "usage: layer_values [--runs N] FILE.shp FIELD[:no] [FILE.shp FIELD[:no] ...]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    CMainFrame frame;
    frame.runCommand(ID_FILE_NEW);
    bool ok = true;
    for (int i = first; i + 1 < argc; i += 2)
        ok = runCase(frame, runs, argv[i], QByteArray(argv[i + 1])) && ok;
    return ok ? 0 : 1;
}
