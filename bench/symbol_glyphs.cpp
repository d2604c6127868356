// How long the glyph page of the symbol editor takes to open and to follow
// one change of face, against drawing the same 256 glyphs of both faces
// straight through the paint surface (on a white 32 x 32 picture, the glyph
// centred as a glyph marker draws it, nothing kept).
//
// Usage: symbol_glyphs [--runs N] [FACE OTHER_FACE]
// Prints the best wall and processor time of N runs (default 5) of each and
// the ratios page / surface. Needs a Qt platform (run with QT_QPA_PLATFORM=offscreen).

#include <time.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "symbol_editor/marker_font.h"
#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

namespace {

constexpr int kGlyphs = 256;
constexpr int kSide = 32;

struct Timing {
    double wall = 1e300;  // best of the runs, ms
    double cpu = 1e300;   // the process's processor time, best of the runs, ms
};

double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// On a machine shared with other work the wall time of one run swings;
// the processor time the work took swings far less.
Timing best(int runs, const std::function<void()>& work) {
    Timing timing;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        const double cpuStart = cpuMilliseconds();
        clock.start();
        work();
        timing.wall = std::min(timing.wall, clock.nsecsElapsed() / 1e6);
        timing.cpu = std::min(timing.cpu, cpuMilliseconds() - cpuStart);
    }
    return timing;
}

// The 256 glyphs of the face, one after another on a white 32 x 32 picture:
// the least work that draws them.
void drawGlyphsOnSurface(const std::string& face) {
    kcp_font font(face.c_str());
    const KBitmapPtr bitmap(createBitmap(kSide, kSide));
    KSurfaceContext* dc = createContext(bitmap.get());
    for (int code = 0; code < kGlyphs; ++code) {
        fillSurface(dc, 0xffffffff);
        char text[8] = {};
        // Codes up to 255 as UTF-8 (two bytes above 127); code 0 is no text.
        if (code < 0x80) {
            text[0] = static_cast<char>(code);
        } else {
            text[0] = static_cast<char>(0xc0 | (code >> 6));
            text[1] = static_cast<char>(0x80 | (code & 0x3f));
        }
        if (code > 0) {
            const KPixelSize size = measureTextFont(&font, text);
            drawTextFont(dc, text, kSide / 2 - size.width / 2, kSide / 2 - size.height / 2, 0,
                         &font);
        }
    }
    deleteContext(dc);
}

// The glyph page opened on a glyph marker of the face, then switched to the
// other face as the user does in "Font Name:".
void openPageAndChangeFace(const std::string& face, const QString& otherFace) {
    kcp_paint paint;
    const KRef<kcp_pointsymbol> old(
        paint.m_pointstyle->setSymbol(kcp_pointsymbolfont(kcp_font(face.c_str()), 65)));
    CMarkerFont page(nullptr, nullptr);
    page.SetPaint(&paint);
    auto* faces = page.findChild<QComboBox*>(QStringLiteral("combo1013"));
    faces->setCurrentIndex(faces->findText(otherFace));
    if (page.glyphImages().size() != kGlyphs) std::fprintf(stderr, "symbol_glyphs: no glyphs\n");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int runs = 5;
    QStringList faces;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            faces << QString::fromLocal8Bit(argv[i]);
        }
    }
    if (faces.size() < 2)
        faces = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")};
    for (const QString& face : faces.mid(0, 2)) {
        if (!QFontDatabase::families().contains(face)) {
            std::fprintf(stderr, "symbol_glyphs: no face \"%s\"\n", qPrintable(face));
            return 1;
        }
    }
    const std::string first = faces[0].toStdString();
    const std::string second = faces[1].toStdString();

    // Warm-up: fonts loaded and glyph caches filled for both.
    drawGlyphsOnSurface(first);
    drawGlyphsOnSurface(second);
    openPageAndChangeFace(first, faces[1]);

    const Timing surface = best(runs, [&] {
        drawGlyphsOnSurface(first);
        drawGlyphsOnSurface(second);
    });
    const Timing page = best(runs, [&] { openPageAndChangeFace(first, faces[1]); });
    std::printf("faces: %s, %s (%d families); best of %d runs\n", first.c_str(), second.c_str(),
                int(QFontDatabase::families().size()), runs);
    std::printf("%-34s %10s %10s\n", "", "wall ms", "cpu ms");
    std::printf("%-34s %10.2f %10.2f\n", "surface, 2 x 256 glyphs", surface.wall, surface.cpu);
    std::printf("%-34s %10.2f %10.2f\n", "glyph page, open + face change", page.wall, page.cpu);
    std::printf("%-34s %10.2f %10.2f\n", "ratio page / surface", page.wall / surface.wall,
                page.cpu / surface.cpu);
    return 0;
}
