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
#include <ctime>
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

// The best wall and processor times of one measurement over the runs, in
// seconds. Processor time leaves out the waits of a shared machine.
struct BestTime {
    double wall = 1e300;
    double cpu = 1e300;

    void measure(const std::function<void()>& work) {
        const double cpuStart = threadCpuTime();
        QElapsedTimer clock;
        clock.start();
        work();
        wall = std::min(wall, double(clock.nsecsElapsed()) / 1e9);
        cpu = std::min(cpu, threadCpuTime() - cpuStart);
    }

    static double threadCpuTime() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
};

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
    // The measurements take turns within each run, so a change in the
    // machine's load between them does not skew the ratios. Add All Values
    // is timed alone: the page is opened before and closed after the clock
    // runs, as a user opens the dialog once and then adds the values. The
    // rows' paints are made when the render must hold them (on OK, at the
    // latest): timed apart, after the command.
    int read = 0;
    int rows = 0;
    int listed = 0;
    BestTime plain, addAll, paints, valueList;
    for (int run = 0; run < runs; ++run) {
        plain.measure([&] { read = plainRead(set, field); });
        {
            CUniqueRenderPage page;
            page.SetLayer(layer, nullptr);
            page.fieldList()->setCurrentIndex(field);
            addAll.measure([&] { page.AddAllValues(); });
            paints.measure([&] { page.workingRender(); });
            rows = page.valueList()->model()->rowCount() - 1;
        }
        valueList.measure([&] {
            CUniqueRenderPage page;
            page.SetLayer(layer, nullptr);
            CValueList list(set, field, {}, &page);
            listed = list.list()->count();
        });
    }
    std::printf("%s %s: %d features, %d values\n",
                std::strrchr(path, '/') ? std::strrchr(path, '/') + 1 : path, fieldName,
                set->getFeatureCount(), read);
    std::printf("                   wall ms    ratio   cpu ms    ratio\n");
    const auto line = [&plain](const char* name, const BestTime& time, const char* note) {
        std::printf("  %-15s %9.3f  %7.2f %8.3f  %7.2f  %s\n", name, time.wall * 1e3,
                    time.wall / plain.wall, time.cpu * 1e3, time.cpu / plain.cpu, note);
    };
    line("plain read", plain, "");
    line("Add All Values", addAll, qPrintable(QStringLiteral("(%1 rows)").arg(rows)));
    line("their paints", paints, "(made on OK)");
    line("value list open", valueList, qPrintable(QStringLiteral("(%1 entries)").arg(listed)));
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
