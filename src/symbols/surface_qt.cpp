// The paint surface on Qt: a bitmap is a QImage in Format_RGB32, a drawing
// context a QPainter kept active on the bitmap's image. This is the only
// engine file that includes Qt.

#include <strings.h>
#include <zlib.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "kcp/kcp_conv.h"
#include "kcp/kcp_large_memory.h"
#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

struct KSurfaceBitmap {
    QImage image;
    KSurfaceContext* context = nullptr;  // the context drawing into it, if any
};

struct KSurfaceContext {
    KSurfaceBitmap* bitmap = nullptr;  // none once the bitmap was deleted
    QPainter painter;
    bool antialias = true;
};

namespace {

// Bitmaps larger than this in either direction are refused: the raster
// painter works in 16.16 fixed point beyond that.
constexpr int kMaxBitmapSide = 32767;

// The one conversion from the engine's 0xAABBGGRR to Qt's colour.
QColor toQColor(std::uint32_t color) {
    return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

std::uint32_t fromQRgb(QRgb rgb) {
    return static_cast<std::uint32_t>(qRed(rgb)) | static_cast<std::uint32_t>(qGreen(rgb)) << 8 |
           static_cast<std::uint32_t>(qBlue(rgb)) << 16;
}

bool fills(std::uint32_t color) {
    return (color >> 24) != 0;
}

QBrush fillBrush(std::uint32_t color) {
    return fills(color) ? QBrush(toQColor(color)) : QBrush(Qt::NoBrush);
}

// The pen every operation hands back: what GDI calls the stock black pen.
QPen currentPen() {
    return QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// A pen of the engine's style code. Wide lines get round ends and joins, as
// the engine's lines always had.
QPen enginePen(int style, int width, std::uint32_t color) {
    QPen pen(toQColor(color));
    pen.setWidth(width > 1 ? width : 1);
    pen.setStyle(style == KCP_PEN_DASH ? Qt::DashLine : Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Screen points shared by all calls; the array only grows.
const QPoint* toQPoints(int n, const kcp_point* points) {
    static std::vector<QPoint> shared;
    if (shared.size() < static_cast<std::size_t>(n)) shared.resize(n);
    for (int i = 0; i < n; ++i) shared[i] = QPoint(points[i].m_x, points[i].m_y);
    return shared.data();
}

// The painter of a context that can still draw, else none.
QPainter* painterOf(KSurfaceContext* dc) {
    if (!dc || !dc->bitmap || !dc->painter.isActive()) return nullptr;
    return &dc->painter;
}

// Saves the painter state on entry and restores it on every way out, so the
// context keeps its current pen and no brush, font or transform leaks.
class PainterState {
public:
    explicit PainterState(QPainter* painter) : m_painter(painter) { m_painter->save(); }
    ~PainterState() { m_painter->restore(); }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter* m_painter;
};

bool antialiasWanted() {
    return !KCPConfigOptionIsOff("KCP_ANTIALIAS");
}

QString fromEngineText(const char* text) {
    return QString::fromLocal8Bit(text ? text : "");
}

// Font sizes come from documents; not far beyond this the font engine's
// metrics overflow (ascent and height turn negative).
constexpr int kMaxFontPixels = 10000;

// The Qt font of an engine font. The pixel size is the character height.
// Font merging stays on: glyphs the face lacks come from a face that has
// them (CJK text in a Latin face is drawn from a CJK face).
QFont toQFont(const kcp_font& font, bool antialias) {
    QFont qfont;
    qfont.setFamilies({fromEngineText(font.m_name.c_str())});
    // A negative size counts as its magnitude (the height convention of the
    // original surface); no size at all falls back to the engine's default.
    int size = font.m_size < 0 ? -std::max(font.m_size, -kMaxFontPixels) : font.m_size;
    qfont.setPixelSize(size > 0 ? std::min(size, kMaxFontPixels) : 12);
    qfont.setUnderline(font.m_underline != 0);
    if (!antialias) qfont.setStyleStrategy(QFont::NoAntialias);
    return qfont;
}

QRect toQRect(KPixelBox box) {
    return QRect(box.x, box.y, box.width, box.height);
}

bool hasArea(KPixelBox box) {
    return box.width > 0 && box.height > 0;
}

// A box given by exclusive right and bottom edges, as a rectangle whose
// one-pixel outline lands on the box's outermost pixels. Null when empty.
QRectF outlineBox(int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right == left || bottom == top) return QRectF();
    return QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
}

const kcp_solidbrush* solidBrushOf(const kcp_paint* paint) {
    if (!paint || !kcpBrushFills(paint->m_brush.get())) return nullptr;
    return static_cast<const kcp_solidbrush*>(paint->m_brush.get());
}

// An RGB32 image whose pixels live in the engine's large-block memory, so
// a map-sized picture costs a few page traps instead of one per 4 KB.
struct LargePixels {
    void* block;
    std::size_t bytes;
};

void releaseLargePixels(void* info) {
    auto* pixels = static_cast<LargePixels*>(info);
    KCPLargeMemory::release(pixels->block, pixels->bytes);
    delete pixels;
}

QImage largeImage(int width, int height) {
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(height);
    void* block = KCPLargeMemory::allocate(bytes);
    if (!block) return QImage();
    auto* pixels = new (std::nothrow) LargePixels{block, bytes};
    if (!pixels) {
        KCPLargeMemory::release(block, bytes);
        return QImage();
    }
    QImage image(static_cast<uchar*>(pixels->block), width, height, bytesPerLine,
                 QImage::Format_RGB32, releaseLargePixels, pixels);
    // An image Qt refuses to make never calls its cleanup.
    if (image.isNull()) releaseLargePixels(pixels);
    return image;
}

KSurfaceBitmap* newBitmap(QImage image) {
    if (image.isNull()) return nullptr;
    auto* bitmap = new KSurfaceBitmap;
    bitmap->image = std::move(image);
    return bitmap;
}

// Transparent parts of an image become white, as on a sheet of paper.
QImage flattenOnWhite(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull()) return flat;
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

QImage transparentPart(const QImage& image, QRect source, std::uint32_t transparentColor) {
    QImage part = image.copy(source).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(transparentColor & 0xff, (transparentColor >> 8) & 0xff,
                          (transparentColor >> 16) & 0xff);
    for (int y = 0; y < part.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            if ((row[x] | 0xff000000) == key) row[x] = 0;
        }
    }
    return part;
}

// Writes through a temporary file that replaces the target only when complete.
template <class Write>
bool saveThrough(const char* path, Write&& write) {
    if (!path || !*path) return false;
    QSaveFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool saveImage(const QImage& image, const char* path, const char* format) {
    return saveThrough(path, [&](QSaveFile& file) { return image.save(&file, format); });
}

// ---- PNG of a drawn surface ----
// A surface is opaque RGB, flat colours and thin lines: its rows go to the
// PNG unfiltered (filter type 0). Choosing a filter for every row, as a
// general PNG writer does, costs more than compressing the image and gains
// little on such pictures.

std::uint32_t pngCrc(const char* data, std::size_t size, std::uint32_t crc) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xff] ^ (crc >> 8);
    }
    return crc;
}

void appendBigEndian32(QByteArray& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// Length, type, data and the CRC of type and data.
void appendPngChunk(QByteArray& out, const char* type, const char* data, qsizetype size) {
    appendBigEndian32(out, static_cast<std::uint32_t>(size));
    out.append(type, 4);
    out.append(data, size);
    const std::uint32_t crc = pngCrc(data, size, pngCrc(type, 4, 0xffffffffu));
    appendBigEndian32(out, crc ^ 0xffffffffu);
}

// The zlib stream of an image's rows, each an unfiltered (type 0) 8-bit RGB
// row, compressed at zlib's fast level 3: on map pictures it takes a quarter
// of the default level's time for files about a quarter larger. Rows are
// made one at a time, so the uncompressed picture is never held whole.
// Empty when it cannot be made.
QByteArray compressRgbRows(const QImage& image) {
    constexpr int kCompressionLevel = 3;
    const int width = image.width();
    const int height = image.height();
    std::vector<unsigned char> row(1 + std::size_t(3) * std::size_t(width));
    z_stream stream{};
    if (deflateInit(&stream, kCompressionLevel) != Z_OK) return QByteArray();
    // Room for the worst case; pages of it are touched only as the
    // compressed stream reaches them.
    const uLong bound = deflateBound(&stream, uLong(row.size()) * uLong(height));
    QByteArray compressed(qsizetype(bound), Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(bound);
    bool done = false;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* out = row.data();
        *out++ = 0;
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<unsigned char>(qRed(line[x]));
            *out++ = static_cast<unsigned char>(qGreen(line[x]));
            *out++ = static_cast<unsigned char>(qBlue(line[x]));
        }
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        const int status = deflate(&stream, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_END) done = true;
        if (status != Z_OK && status != Z_STREAM_END) break;
    }
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (!done) return QByteArray();
    compressed.truncate(qsizetype(written));
    return compressed;
}

// The image as an 8-bit RGB PNG. Empty when it cannot be made.
QByteArray encodeOpaquePng(const QImage& source) {
    // Read in place when it is already RGB32: copying a QImage that a
    // painter is drawing on copies all its pixels.
    QImage converted;
    if (source.format() != QImage::Format_RGB32) {
        converted = source.convertToFormat(QImage::Format_RGB32);
    }
    const QImage& image = converted.isNull() ? source : converted;
    const QByteArray compressed = compressRgbRows(image);
    if (compressed.isEmpty()) return QByteArray();

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian32(header, static_cast<std::uint32_t>(image.width()));
    appendBigEndian32(header, static_cast<std::uint32_t>(image.height()));
    header.append("\x08\x02\x00\x00\x00",
                  5);  // 8 bits, RGB, deflate, filter method 0, no interlace
    appendPngChunk(png, "IHDR", header.constData(), header.size());
    appendPngChunk(png, "IDAT", compressed.constData(), compressed.size());
    appendPngChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace

bool ensureSurfaceReady() {
    QCoreApplication* existing = QCoreApplication::instance();
    if (existing) return qobject_cast<QGuiApplication*>(existing) != nullptr;
    // Qt keeps argc and argv for the application's whole life.
    static int argc = 3;
    static char program[] = "corvane";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {program, platformOption, platform, nullptr};
    // Never deleted: fonts and their caches belong to the application, and
    // the engine draws text until the process ends.
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    return application != nullptr;
}

void fillSurface(KSurfaceContext* dc, std::uint32_t color) {
    QPainter* painter = painterOf(dc);
    if (!painter) return;
    painter->fillRect(dc->bitmap->image.rect(), toQColor(color));
}

void drawPolyline(const kcp_paint* paint, int n, const kcp_point* points, KSurfaceContext* dc) {
    if (!paint || !paint->m_pen) return;
    const kcp_pen& pen = *paint->m_pen;
    drawPolylinePen(dc, n, points, pen.m_style, pen.m_width, pen.m_color);
}

void fillPolygon(const kcp_paint* paint, KSurfaceContext* dc, int n, const kcp_point* points) {
    const kcp_solidbrush* brush = solidBrushOf(paint);
    drawPolygonFill(dc, n, points, brush ? brush->m_color : 0);
}

void fillRect(const kcp_paint* paint, KSurfaceContext* dc, const kcp_rect& rect) {
    QPainter* painter = painterOf(dc);
    const kcp_solidbrush* brush = solidBrushOf(paint);
    if (!painter || !brush) return;
    QRect box = QRect(QPoint(rect.m_left, rect.m_top), QPoint(rect.m_right, rect.m_bottom))
                    .normalized()
                    .adjusted(0, 0, -1, -1);
    if (box.isEmpty()) return;
    painter->fillRect(box, toQColor(brush->m_color));
}

void drawText(KSurfaceContext* dc, const char* text, int x, int y, double angle,
              const kcp_paint* paint) {
    if (paint) drawTextFont(dc, text, x, y, angle, paint->m_font.get());
}

KPixelSize measureText(const kcp_paint* paint, const char* text) {
    return paint ? measureTextFont(paint->m_font.get(), text) : KPixelSize();
}

void stretchBitmap(KSurfaceContext* dc, const KSurfaceBitmap* bitmap, KPixelBox source,
                   KPixelBox destination) {
    QPainter* painter = painterOf(dc);
    if (!painter || !bitmap || !hasArea(source) || !hasArea(destination)) return;
    PainterState state(painter);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(toQRect(destination), bitmap->image, toQRect(source));
}

KSurfaceBitmap* createBitmap(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
        return nullptr;
    }
    QImage image = largeImage(width, height);
    if (image.isNull()) return nullptr;
    image.fill(Qt::black);
    return newBitmap(std::move(image));
}

KSurfaceBitmap* createBitmap(int width, int height, double pixelRatio) {
    if (!(pixelRatio > 1.0) || !std::isfinite(pixelRatio)) return createBitmap(width, height);
    if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
        return nullptr;
    }
    const int pixelWidth = int(std::ceil(width * pixelRatio));
    const int pixelHeight = int(std::ceil(height * pixelRatio));
    if (pixelWidth > kMaxBitmapSide || pixelHeight > kMaxBitmapSide) return nullptr;
    QImage image = largeImage(pixelWidth, pixelHeight);
    if (image.isNull()) return nullptr;
    image.fill(Qt::black);
    // A painter on the image then draws in units, each covering the ratio
    // in pixels, so lines and text come out at the screen's resolution.
    image.setDevicePixelRatio(pixelRatio);
    return newBitmap(std::move(image));
}

KPixelSize getBitmapSize(const KSurfaceBitmap* bitmap) {
    if (!bitmap) return KPixelSize();
    return KPixelSize{bitmap->image.width(), bitmap->image.height()};
}

KSurfaceBitmap* rotateBitmap(const KSurfaceBitmap* bitmap, double angle) {
    if (!bitmap) return nullptr;
    const double theta = angle / 180 * 3.14159265;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const int w = bitmap->image.width();
    const int h = bitmap->image.height();
    // The turned corners, each product truncated, give the new size.
    const int corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const auto& corner : corners) {
        int x = static_cast<int>(corner[0] * c) + static_cast<int>(corner[1] * s);
        int y = static_cast<int>(-corner[0] * s) + static_cast<int>(corner[1] * c);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    KSurfaceBitmap* turned = createBitmap(maxX - minX, maxY - minY);
    if (!turned) return nullptr;
    turned->image.fill(Qt::white);
    QPainter painter(&turned->image);
    painter.setTransform(QTransform(c, -s, s, c, -minX, -minY));
    painter.drawImage(0, 0, bitmap->image);
    return turned;
}

void drawEllipse(KSurfaceContext* dc, int left, int top, int right, int bottom,
                 std::uint32_t fillColor) {
    QPainter* painter = painterOf(dc);
    QRectF box = outlineBox(left, top, right, bottom);
    if (!painter || box.isNull()) return;
    PainterState state(painter);
    painter->setBrush(fillBrush(fillColor));
    painter->drawEllipse(box);
}

void drawRectangle(KSurfaceContext* dc, int left, int top, int right, int bottom,
                   std::uint32_t fillColor) {
    QPainter* painter = painterOf(dc);
    QRectF box = outlineBox(left, top, right, bottom);
    if (!painter || box.isNull()) return;
    PainterState state(painter);
    painter->setBrush(fillBrush(fillColor));
    painter->drawRect(box);
}

void drawPolylinePen(KSurfaceContext* dc, int n, const kcp_point* points, int style, int width,
                     std::uint32_t color) {
    QPainter* painter = painterOf(dc);
    if (!painter || n < 2 || !points) return;
    PainterState state(painter);
    painter->setPen(enginePen(style, width, color));
    painter->drawPolyline(toQPoints(n, points), n);
}

void drawPolygonFill(KSurfaceContext* dc, int n, const kcp_point* points, std::uint32_t fillColor) {
    QPainter* painter = painterOf(dc);
    if (!painter || n < 2 || !points) return;
    PainterState state(painter);
    painter->setBrush(fillBrush(fillColor));
    painter->drawPolygon(toQPoints(n, points), n, Qt::OddEvenFill);
}

void fillPolygonRings(const kcp_paint* paint, KSurfaceContext* dc, int ringCount,
                      const int* ringCounts, const kcp_point* points) {
    if (ringCount == 1 && ringCounts) {
        fillPolygon(paint, dc, ringCounts[0], points);
        return;
    }
    QPainter* painter = painterOf(dc);
    if (!painter || ringCount < 1 || !ringCounts || !points) return;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (int ring = 0; ring < ringCount; ++ring) {
        const int n = ringCounts[ring];
        if (n < 0) return;
        if (n >= 2) {
            path.moveTo(points[0].m_x, points[0].m_y);
            for (int i = 1; i < n; ++i) path.lineTo(points[i].m_x, points[i].m_y);
            path.closeSubpath();
        }
        points += n;
    }
    const kcp_solidbrush* brush = solidBrushOf(paint);
    PainterState state(painter);
    painter->setBrush(fillBrush(brush ? brush->m_color : 0));
    painter->drawPath(path);
}

void drawTextFont(KSurfaceContext* dc, const char* text, int x, int y, double angle,
                  const kcp_font* font) {
    QPainter* painter = painterOf(dc);
    if (!painter || !font || !text || !*text || !ensureSurfaceReady()) return;
    PainterState state(painter);
    QFont qfont = toQFont(*font, dc->antialias);
    QFontMetrics metrics(qfont);
    QString qtext = fromEngineText(text);
    painter->setFont(qfont);
    painter->setPen(toQColor(font->m_color));
    painter->setBackgroundMode(Qt::TransparentMode);
    if (angle == 0) {
        // Unturned text stays inside its own measured box.
        painter->drawText(QRect(x, y, metrics.horizontalAdvance(qtext), metrics.height()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, qtext);
        return;
    }
    // Screen y grows downwards, so a counter-clockwise turn is a negative
    // angle for the painter; the turn is about the text's top-left corner.
    painter->translate(x, y);
    painter->rotate(-angle);
    painter->drawText(QPoint(0, metrics.ascent()), qtext);
}

KPixelSize measureTextFont(const kcp_font* font, const char* text) {
    if (!font || !text || !ensureSurfaceReady()) return KPixelSize();
    QFontMetrics metrics(toQFont(*font, true));
    return KPixelSize{metrics.horizontalAdvance(fromEngineText(text)), metrics.height()};
}

void transparentBitmap(KSurfaceContext* dc, const KSurfaceBitmap* bitmap, KPixelBox source,
                       KPixelBox destination, std::uint32_t transparentColor) {
    QPainter* painter = painterOf(dc);
    if (!painter || !bitmap || !hasArea(source) || !hasArea(destination)) return;
    QImage part = transparentPart(bitmap->image, toQRect(source), transparentColor);
    if (part.isNull()) return;
    PainterState state(painter);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(toQRect(destination), part);
}

KSurfaceContext* createContext(KSurfaceBitmap* bitmap) {
    if (!bitmap || bitmap->context) return nullptr;
    auto* dc = new KSurfaceContext;
    if (!dc->painter.begin(&bitmap->image)) {
        delete dc;
        return nullptr;
    }
    dc->bitmap = bitmap;
    dc->antialias = antialiasWanted();
    dc->painter.setRenderHint(QPainter::Antialiasing, dc->antialias);
    dc->painter.setRenderHint(QPainter::TextAntialiasing, dc->antialias);
    dc->painter.setPen(currentPen());
    dc->painter.setBrush(Qt::NoBrush);
    bitmap->context = dc;
    return dc;
}

void deleteContext(KSurfaceContext* dc) {
    if (!dc) return;
    if (dc->bitmap) {
        dc->painter.end();
        dc->bitmap->context = nullptr;
    }
    delete dc;
}

void deleteBitmap(KSurfaceBitmap* bitmap) {
    if (!bitmap) return;
    if (bitmap->context) {
        bitmap->context->painter.end();
        bitmap->context->bitmap = nullptr;
    }
    delete bitmap;
}

KSurfaceBitmap* loadBitmapFile(const char* path) {
    if (!path || !*path) return nullptr;
    // The reader refuses images beyond its allocation limit instead of
    // allocating whatever a file header claims.
    QImageReader reader(QString::fromLocal8Bit(path));
    QImage image = reader.read();
    if (image.isNull() || image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide) {
        return nullptr;
    }
    return newBitmap(flattenOnWhite(image));
}

bool saveBitmapFile(const KSurfaceBitmap* bitmap, const char* path) {
    if (!bitmap || !path) return false;
    const std::size_t length = std::strlen(path);
    const bool bmp = length >= 4 && strcasecmp(path + length - 4, ".bmp") == 0;
    return saveImage(bitmap->image, path, bmp ? "BMP" : "PNG");
}

bool setBitmapRow(KSurfaceBitmap* bitmap, int row, const unsigned char* rgb, int count) {
    if (!bitmap || !rgb || row < 0 || row >= bitmap->image.height()) return false;
    const int n = std::min(count, bitmap->image.width());
    auto* pixels = reinterpret_cast<QRgb*>(bitmap->image.scanLine(row));
    for (int x = 0; x < n; ++x, rgb += 3) pixels[x] = qRgb(rgb[0], rgb[1], rgb[2]);
    return true;
}

std::uint32_t getBitmapPixel(const KSurfaceBitmap* bitmap, int x, int y) {
    if (!bitmap || !bitmap->image.valid(x, y)) return KSURFACE_NO_PIXEL;
    return fromQRgb(bitmap->image.pixel(x, y));
}

const unsigned char* getBitmapRows(const KSurfaceBitmap* bitmap, int* bytesPerLine) {
    if (!bitmap) return nullptr;
    if (bytesPerLine) *bytesPerLine = static_cast<int>(bitmap->image.bytesPerLine());
    return bitmap->image.constBits();
}

KSurfaceBitmap* getSurfaceBitmap(const KSurfaceContext* dc) {
    return dc ? dc->bitmap : nullptr;
}

KPixelSize getSurfaceSize(const KSurfaceContext* dc) {
    return getBitmapSize(getSurfaceBitmap(dc));
}

std::uint32_t getSurfacePixel(const KSurfaceContext* dc, int x, int y) {
    return getBitmapPixel(getSurfaceBitmap(dc), x, y);
}

bool saveSurfacePng(const KSurfaceContext* dc, const char* path) {
    const KSurfaceBitmap* bitmap = getSurfaceBitmap(dc);
    if (!bitmap || bitmap->image.isNull()) return false;
    // The rows are held whole while compressed: very large pictures go
    // through Qt's writer, which streams them.
    constexpr qint64 kWholeRowsLimit = qint64(256) << 20;
    const QImage& image = bitmap->image;
    if (qint64(image.width()) * image.height() * 3 > kWholeRowsLimit) {
        return saveImage(image, path, "PNG");
    }
    return saveThrough(path, [&](QSaveFile& file) {
        const QByteArray png = encodeOpaquePng(image);
        return !png.isEmpty() && file.write(png) == png.size();
    });
}
