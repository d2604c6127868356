// attribute_table FILE.shp FIELD VALUE: the attribute table of the desktop
// program over one shapefile, timed the way a user meets it:
//   open    the table made and its first rows painted
//   jump    the view jumped to the last row and painted
//   filter  the clause "FIELD = 'VALUE'" applied (answered from the
//           attribute index; the index file is built first when missing)
// (each the best of three), then the table is scrolled from top to bottom
// in 2,000 even steps, each painted, while the process's resident memory is
// sampled. Each time is taken twice: on the wall clock and as the process's
// processor time, which other work on a shared machine disturbs far less.
//
// Prints one line of key=value figures (milliseconds, kilobytes):
//   open_ms jump_ms filter_ms open_cpu_ms jump_cpu_ms filter_cpu_ms rows
//   matches rss_open_kb rss_scroll_peak_kb
// Run by attribute_table.sh, which compares a big file with a small one.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "attribute_table/attribute_table_model.h"
#include "attribute_table/attributes_table.h"
#include "data/feature_data_set.h"
#include "document/open_data_file.h"
#include "kcp/kref.h"
#include "map/feature_layer.h"
#include "map/map_control_qt.h"
#include "shell/corvane_view.h"

namespace {

constexpr int kScrollSteps = 2000;

// Resident memory of this process now, from /proc.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void paintNow(QTableView& view) {
    QApplication::processEvents();
    view.viewport()->repaint();
}

double processorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall and processor time since start(); best() keeps the least of each.
struct CStopwatch {
    void start() {
        wall.start();
        cpuStart = processorMs();
    }
    void keepBest() {
        bestWall = std::min(bestWall, double(wall.nsecsElapsed()) / 1e6);
        bestCpu = std::min(bestCpu, processorMs() - cpuStart);
    }
    QElapsedTimer wall;
    double cpuStart = 0;
    double bestWall = 1e300;
    double bestCpu = 1e300;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: attribute_table FILE.shp FIELD VALUE\n");
        return 2;
    }
    // The view's map control registers the drivers, as in the program.
    CCorvaneView view;
    std::string error;
    const KOpenedDataFile opened = openDataFile(argv[1], error);
    auto* dataSet = dynamic_cast<KFeatureDataSet*>(opened.dataSet);
    if (!dataSet) {
        std::fprintf(stderr, "attribute_table: cannot open %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!dataSet->hasIndex(argv[2]) && !dataSet->createIndex(argv[2])) {
        std::fprintf(stderr, "attribute_table: cannot index %s\n", argv[2]);
        return 1;
    }
    KRef<KLayer> layer(dataSet->createLayer());
    auto* features = dynamic_cast<KFeatureLayer*>(layer.get());

    // The first window shown pays Qt's one-time costs (fonts, styles): a
    // table is opened and closed before the timed ones, and the best of
    // three openings counts.
    CStopwatch open;
    for (int round = 0; round < 4; ++round) {
        open.start();
        CAttributesTable table(&view, features);
        table.resize(900, 600);
        table.show();
        paintNow(*table.table());
        if (round > 0) open.keepBest();
    }
    CAttributesTable table(&view, features);
    table.resize(900, 600);
    table.show();
    paintNow(*table.table());
    const long rssOpen = residentKb();

    CStopwatch jump;
    for (int round = 0; round < 3; ++round) {
        jump.start();
        table.table()->scrollToBottom();
        paintNow(*table.table());
        jump.keepBest();
        table.table()->scrollToTop();
        paintNow(*table.table());
    }
    const int rows = table.model()->rowCount();

    QString why;
    const QString clause =
        QStringLiteral("%1 = '%2'").arg(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
    CStopwatch filter;
    int matches = 0;
    for (int round = 0; round < 3; ++round) {
        filter.start();
        if (!table.model()->setFilter(clause, &why)) {
            std::fprintf(stderr, "attribute_table: %s\n", qPrintable(why));
            return 1;
        }
        paintNow(*table.table());
        filter.keepBest();
        matches = table.model()->rowCount();
        table.model()->setFilter(QString(), nullptr);
        paintNow(*table.table());
    }

    QScrollBar* bar = table.table()->verticalScrollBar();
    long peak = residentKb();
    for (int step = 0; step <= kScrollSteps; ++step) {
        bar->setValue(int(qint64(bar->maximum()) * step / kScrollSteps));
        paintNow(*table.table());
        peak = std::max(peak, residentKb());
    }

    std::printf(
        "open_ms=%.3f jump_ms=%.3f filter_ms=%.3f open_cpu_ms=%.3f jump_cpu_ms=%.3f "
        "filter_cpu_ms=%.3f rows=%d matches=%d rss_open_kb=%ld rss_scroll_peak_kb=%ld\n",
        open.bestWall, jump.bestWall, filter.bestWall, open.bestCpu, jump.bestCpu, filter.bestCpu,
        rows, matches, rssOpen, peak);
    return 0;
}
