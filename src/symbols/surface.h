#pragma once
// The paint surface: the one place where the engine turns drawing calls into
// pixels. Everything else in the engine sees only the two opaque handles
// below; surface_qt.cpp realises them with Qt (QImage and QPainter).
//
// - A bitmap (KSurfaceBitmap) is a block of 24-bit colour pixels. New bitmaps
//   are black. Bitmaps are owned by whoever created them: release them with
//   deleteBitmap (or keep them in a KBitmapPtr).
// - A drawing context (KSurfaceContext) draws into one bitmap, which must
//   outlive it; a bitmap has at most one context at a time. Delete contexts
//   with deleteContext before their bitmap.
//
// Colours arrive in the engine's layout 0xAABBGGRR (red in the lowest byte).
// The surface paints the low 24 bits opaquely and never blends; a fill colour
// (brush) whose alpha byte is 0 fills nothing.
//
// Every operation leaves the context as it found it, so its current pen is
// always solid black of width 1: that pen outlines polygons, ellipses and
// rectangles, as the point symbols expect.
//
// Antialiasing is on unless the option "KCP_ANTIALIAS" is "NO" when the
// context is created (tests turn it off to check pixels exactly).
//
// Text: face names are resolved through fontconfig, so "Arial" finds its
// metric twin Liberation Sans; characters the face lacks (CJK text in a Latin
// face) are drawn from a face that has them. Engine texts are in the locale's
// narrow encoding (UTF-8). Fonts need a QGuiApplication: the text operations
// call ensureSurfaceReady themselves.
//
// Rectangles given as four values (left, top, right, bottom) exclude the right
// column and the bottom row, like the rest of the engine's screen boxes.

#include <cstdint>
#include <memory>

struct KSurfaceBitmap;
struct KSurfaceContext;
class kcp_font;
class kcp_paint;
class kcp_point;
class kcp_rect;

struct KPixelSize {
    int width = 0;
    int height = 0;
};

// A block of pixels: top-left corner and size.
struct KPixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Answered for pixels outside a bitmap; real pixels are 0x00BBGGRR.
constexpr std::uint32_t KSURFACE_NO_PIXEL = 0xffffffff;

// Makes fonts usable: when the process has no Qt application yet, creates a
// QGuiApplication on the "offscreen" platform that lives until the process
// ends. The desktop program creates its own application before it calls the
// engine, and then nothing happens here. Call it from the thread that draws.
// Answers false when fonts cannot be had (a non-GUI Qt application exists).
bool ensureSurfaceReady();

// ---- The design's operations, in its order ----

// Fills the whole bitmap of the context with the colour (alpha ignored).
void fillSurface(KSurfaceContext* dc, std::uint32_t color);
// Polyline through n points with the paint's pen (style 1 solid, 2 dashed).
void drawPolyline(const kcp_paint* paint, int n, const kcp_point* points, KSurfaceContext* dc);
// Polygon filled with the paint's solid brush (unless its alpha is 0) and
// outlined with the context's current pen.
void fillPolygon(const kcp_paint* paint, KSurfaceContext* dc, int n, const kcp_point* points);
// Fills the rectangle with the paint's brush colour; nothing for alpha 0.
void fillRect(const kcp_paint* paint, KSurfaceContext* dc, const kcp_rect& rect);
// Text in the paint's font with its top-left corner at (x, y), rotated
// counter-clockwise by angle degrees about that corner.
void drawText(KSurfaceContext* dc, const char* text, int x, int y, double angle,
              const kcp_paint* paint);
// Width and height in pixels of the unrotated text in the paint's font.
KPixelSize measureText(const kcp_paint* paint, const char* text);
// Copies the source box of the bitmap onto the destination box of the
// context, stretching (nearest pixel). Boxes without area copy nothing.
void stretchBitmap(KSurfaceContext* dc, const KSurfaceBitmap* bitmap, KPixelBox source,
                   KPixelBox destination);
// A new black bitmap owned by the caller; none for sizes below 1 or above
// 32767 pixels, or when the memory cannot be had.
KSurfaceBitmap* createBitmap(int width, int height);
// A bitmap for a screen of that many device pixels per drawing unit: it is
// width x height units, drawn on at the screen's own resolution (its
// pixels, which getBitmapSize answers, are the units times the ratio).
KSurfaceBitmap* createBitmap(int width, int height, double pixelRatio);
KPixelSize getBitmapSize(const KSurfaceBitmap* bitmap);
// A new bitmap (owned by the caller) holding the bitmap turned
// counter-clockwise by angle degrees on a white background, sized to the
// turned corners; none when that size is empty.
KSurfaceBitmap* rotateBitmap(const KSurfaceBitmap* bitmap, double angle);

// ---- Further operations of the surface ----

// Ellipse inside the box, filled with the colour unless its alpha is 0,
// outlined with the context's current pen.
void drawEllipse(KSurfaceContext* dc, int left, int top, int right, int bottom,
                 std::uint32_t fillColor);
// Rectangle, filled and outlined like drawEllipse.
void drawRectangle(KSurfaceContext* dc, int left, int top, int right, int bottom,
                   std::uint32_t fillColor);
// Polyline with an explicit pen (engine style code, width, colour).
void drawPolylinePen(KSurfaceContext* dc, int n, const kcp_point* points, int style, int width,
                     std::uint32_t color);
// The rings of one polygon filled together as one area by the even-odd rule
// with the paint's solid brush (unless its alpha is 0), so a ring lying
// inside another leaves a hole; every ring is outlined with the context's
// current pen, as fillPolygon outlines its one ring. ringCounts gives the
// number of points of each ring; the rings' points follow one another.
void fillPolygonRings(const kcp_paint* paint, KSurfaceContext* dc, int ringCount,
                      const int* ringCounts, const kcp_point* points);
// Polygon filled with the colour unless its alpha is 0, outlined with the
// context's current pen.
void drawPolygonFill(KSurfaceContext* dc, int n, const kcp_point* points, std::uint32_t fillColor);
// drawText and measureText with a font instead of a paint.
void drawTextFont(KSurfaceContext* dc, const char* text, int x, int y, double angle,
                  const kcp_font* font);
KPixelSize measureTextFont(const kcp_font* font, const char* text);
// Like stretchBitmap, leaving out the pixels whose colour (low 24 bits)
// equals the transparent colour.
void transparentBitmap(KSurfaceContext* dc, const KSurfaceBitmap* bitmap, KPixelBox source,
                       KPixelBox destination, std::uint32_t transparentColor);

// ---- Bitmaps and contexts ----

// A context drawing into the bitmap; none when the bitmap is missing or
// already has a context. Reads "KCP_ANTIALIAS".
KSurfaceContext* createContext(KSurfaceBitmap* bitmap);
void deleteContext(KSurfaceContext* dc);
// Releases the bitmap; a context still drawing into it draws nothing more.
void deleteBitmap(KSurfaceBitmap* bitmap);
// Loads a BMP or PNG file (path in the engine's narrow encoding); none when
// the file is missing, unreadable or larger than the image reader allows.
// Transparent parts of a PNG become white.
KSurfaceBitmap* loadBitmapFile(const char* path);
// Writes the bitmap as BMP when the path ends in ".bmp" (any case), else as
// PNG, through a temporary file renamed over the target when complete.
bool saveBitmapFile(const KSurfaceBitmap* bitmap, const char* path);
// Sets the first count pixels of a row from interleaved red, green and blue
// bytes (the rest of the row is kept). False for a row outside the bitmap.
bool setBitmapRow(KSurfaceBitmap* bitmap, int row, const unsigned char* rgb, int count);
// The pixel as 0x00BBGGRR, KSURFACE_NO_PIXEL outside the bitmap.
std::uint32_t getBitmapPixel(const KSurfaceBitmap* bitmap, int x, int y);
// The pixel rows for copying a bitmap to a window: 32-bit words 0xffRRGGBB in
// the machine's byte order, row after row, bytesPerLine bytes apart.
const unsigned char* getBitmapRows(const KSurfaceBitmap* bitmap, int* bytesPerLine);

// ---- The pixels of a context ----

KSurfaceBitmap* getSurfaceBitmap(const KSurfaceContext* dc);
KPixelSize getSurfaceSize(const KSurfaceContext* dc);
std::uint32_t getSurfacePixel(const KSurfaceContext* dc, int x, int y);
bool saveSurfacePng(const KSurfaceContext* dc, const char* path);

// Owning handle for bitmaps kept past one call (symbols, raster caches).
struct KSurfaceBitmapDeleter {
    void operator()(KSurfaceBitmap* bitmap) const { deleteBitmap(bitmap); }
};
using KBitmapPtr = std::unique_ptr<KSurfaceBitmap, KSurfaceBitmapDeleter>;
