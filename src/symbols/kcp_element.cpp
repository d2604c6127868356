/*
 * Constructs and copies the shapes of point symbols. Points and rectangles copy by plain
 * coordinates, while lines and polygons share one routine that copies their point arrays. Each
 * clone builds an object of its own class, so the type code survives when a shape is copied
 * through a base pointer.
 */
#include "symbols/kcp_element.h"

kcp_point::kcp_point(int x, int y) : kcp_element("kcp_point"), m_x(x), m_y(y) {}

// Delegating to the coordinate constructor gives the copy a fresh KObject base instead of copying
// the other object's.
kcp_point::kcp_point(const kcp_point& other) : kcp_point(other.m_x, other.m_y) {}

kcp_point& kcp_point::operator=(const kcp_point& other) {
    m_x = other.m_x;
    m_y = other.m_y;
    return *this;
}

kcp_point* kcp_point::clone() const {
    return new kcp_point(m_x, m_y);
}

kcp_rect::kcp_rect(int left, int top, int right, int bottom)
    : kcp_element("kcp_rect"), m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

kcp_rect::kcp_rect(const kcp_rect& other)
    : kcp_rect(other.m_left, other.m_top, other.m_right, other.m_bottom) {}

kcp_rect& kcp_rect::operator=(const kcp_rect& other) {
    m_left = other.m_left;
    m_top = other.m_top;
    m_right = other.m_right;
    m_bottom = other.m_bottom;
    return *this;
}

kcp_rect* kcp_rect::clone() const {
    return new kcp_rect(*this);
}

kcp_line::kcp_line() : kcp_element("kcp_line") {}

kcp_line* kcp_line::clone() const {
    auto* copy = new kcp_line();
    copy->copyPointsFrom(*this);
    return copy;
}

void kcp_line::addPoint(const kcp_point& point) {
    if (m_points.size() == m_points.capacity()) m_points.reserve(m_points.size() + 1);
    m_points.emplace_back(point.m_x, point.m_y);
}

void kcp_line::copyPointsFrom(const kcp_line& other) {
    m_points.clear();
    m_points.reserve(other.m_points.size());
    m_points.insert(m_points.end(), other.m_points.begin(), other.m_points.end());
}

kcp_polygon::kcp_polygon() : kcp_line("kcp_polygon") {}

// Overrides the line's clone, which would return a kcp_line and so turn the closed, filled ring
// into an open stroke.
kcp_polygon* kcp_polygon::clone() const {
    auto* copy = new kcp_polygon();
    copy->copyPointsFrom(*this);
    return copy;
}

kcp_elliptical::kcp_elliptical(int x, int y, int width, int height)
    : kcp_element("kcp_elliptical"), m_x(x), m_y(y), m_width(width), m_height(height) {}

kcp_elliptical* kcp_elliptical::clone() const {
    return new kcp_elliptical(m_x, m_y, m_width, m_height);
}
