// attribute_table FILE.shp FIELD VALUE: the attribute table of the desktop
// program over one shapefile, timed the way a user meets it:
//   open    the table made and its first rows painted
//   jump    the view jumped to the last row and painted
//   filter  the clause "FIELD = 'VALUE'" applied (answered from the
//           attribute index; the index file is built first when missing)
// (each the best of three), then the table is scrolled from top to bottom in 2,000 even steps, each
// painted, while the process's resident memory is sampled.
//
// Prints one line of key=value figures (milliseconds, kilobytes):
//   open_ms jump_ms filter_ms rows matches rss_open_kb rss_scroll_peak_kb
// Run by attribute_table.sh, which compares a big file with a small one.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <cstdio>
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

double elapsedMs(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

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
    QElapsedTimer clock;
    double openMs = 1e300;
    for (int round = 0; round < 4; ++round) {
        clock.start();
        CAttributesTable table(&view, features);
        table.resize(900, 600);
        table.show();
        paintNow(*table.table());
        if (round > 0) openMs = std::min(openMs, elapsedMs(clock));
    }
    CAttributesTable table(&view, features);
    table.resize(900, 600);
    table.show();
    paintNow(*table.table());
    const long rssOpen = residentKb();

    double jumpMs = 1e300;
    for (int round = 0; round < 3; ++round) {
        clock.restart();
        table.table()->scrollToBottom();
        paintNow(*table.table());
        jumpMs = std::min(jumpMs, elapsedMs(clock));
        table.table()->scrollToTop();
        paintNow(*table.table());
    }
    const int rows = table.model()->rowCount();

    clock.restart();
    QString why;
    const QString clause =
        QStringLiteral("%1 = '%2'").arg(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
    if (!table.model()->setFilter(clause, &why)) {
        std::fprintf(stderr, "attribute_table: %s\n", qPrintable(why));
        return 1;
    }
    paintNow(*table.table());
    const double filterMs = elapsedMs(clock);
    const int matches = table.model()->rowCount();

    table.model()->setFilter(QString(), nullptr);
    QScrollBar* bar = table.table()->verticalScrollBar();
    long peak = residentKb();
    for (int step = 0; step <= kScrollSteps; ++step) {
        bar->setValue(int(qint64(bar->maximum()) * step / kScrollSteps));
        paintNow(*table.table());
        peak = std::max(peak, residentKb());
    }

    std::printf(
        "open_ms=%.3f jump_ms=%.3f filter_ms=%.3f rows=%d matches=%d rss_open_kb=%ld "
        "rss_scroll_peak_kb=%ld\n",
        openMs, jumpMs, filterMs, rows, matches, rssOpen, peak);
    return 0;
}
