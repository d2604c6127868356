#pragma once
// KLineEquation: a straight line as A·x + B·y + C = 0, the form in which the
// clippers (and the geometry math) intersect lines.

struct KLineEquation {
    double m_a;
    double m_b;
    double m_c;
};

// The line through (x1, y1) and (x2, y2), scaled so that A is never negative.
KLineEquation lineThrough(double x1, double y1, double x2, double y2);

// Where the two lines meet. Answers false, leaving x and y untouched, when
// they are parallel: the sine of the angle between them below 1e-10 (the
// determinant below 1e-10 times the lengths of both normals), whatever
// their scale.
bool intersectLines(const KLineEquation& first, const KLineEquation& second, double* x, double* y);
