#pragma once
// The shapes that point symbols are made of, in screen pixels relative to
// the symbol's anchor: kcp_point, kcp_rect, kcp_line, kcp_polygon and
// kcp_elliptical. kcp_point and kcp_rect double as the engine's integer
// screen point and rectangle.

#include <vector>

#include "kcp/kobject.h"

// Element type codes answered by getElementType.
enum {
    KCP_ELEMENT_POINT = 1,
    KCP_ELEMENT_LINE = 2,
    KCP_ELEMENT_POLYGON = 3,
    KCP_ELEMENT_ELLIPTICAL = 4,
    KCP_ELEMENT_RECT = 5
};

class kcp_element : public KObject {
public:
    ~kcp_element() override = default;
    // A new copy, owned by the caller; none for the abstract base.
    virtual kcp_element* clone() const { return nullptr; }
    virtual int getElementType() const { return 0; }

protected:
    explicit kcp_element(const char* className) : KObject(className) {}
};

class kcp_point : public kcp_element {
public:
    explicit kcp_point(int x = 0, int y = 0);
    // Points are values (screen point buffers hold them by value): copying
    // takes the coordinates and never the holders.
    kcp_point(const kcp_point& other);
    kcp_point& operator=(const kcp_point& other);
    ~kcp_point() override = default;
    kcp_point* clone() const override;
    int getElementType() const override { return KCP_ELEMENT_POINT; }

    int m_x;
    int m_y;
};

class kcp_rect : public kcp_element {
public:
    explicit kcp_rect(int left = 0, int top = 0, int right = 0, int bottom = 0);
    kcp_rect(const kcp_rect& other);
    kcp_rect& operator=(const kcp_rect& other);
    ~kcp_rect() override = default;
    kcp_rect* clone() const override;
    int getElementType() const override { return KCP_ELEMENT_RECT; }

    int m_left;
    int m_top;
    int m_right;
    int m_bottom;
};

class kcp_line : public kcp_element {
public:
    kcp_line();
    ~kcp_line() override = default;
    // Clones keep exactly as many points as they hold.
    kcp_line* clone() const override;
    int getElementType() const override { return KCP_ELEMENT_LINE; }

    // Appends the point's coordinates; a full array grows by exactly one
    // slot, since symbol shapes are small and built point by point.
    void addPoint(const kcp_point& point);
    // The number of points (the design's point count).
    int getPointNum() const { return static_cast<int>(m_points.size()); }

    std::vector<kcp_point> m_points;

protected:
    explicit kcp_line(const char* className) : kcp_element(className) {}
    void copyPointsFrom(const kcp_line& other);
};

// A closed ring: the last point joins the first without being repeated.
class kcp_polygon : public kcp_line {
public:
    kcp_polygon();
    ~kcp_polygon() override = default;
    kcp_polygon* clone() const override;
    int getElementType() const override { return KCP_ELEMENT_POLYGON; }
};

class kcp_elliptical : public kcp_element {
public:
    explicit kcp_elliptical(int x = 0, int y = 0, int width = 0, int height = 0);
    ~kcp_elliptical() override = default;
    kcp_elliptical* clone() const override;
    int getElementType() const override { return KCP_ELEMENT_ELLIPTICAL; }

    int m_x;  // centre
    int m_y;
    int m_width;
    int m_height;
};
