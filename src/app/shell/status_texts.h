#pragma once
// The texts of the status bar's map panes: the cursor's coordinates in the
// map's units and the scale as "1:N".

#include <QString>

class KMapControl;

// Where the map's units come from: its own system, else the first layer's
// (a map without a system draws its layers in their own units).
struct CMapUnits {
    bool known = false;
    bool geographic = false;
    // Metres per unit of a projected system.
    double metres = 1.0;
    // The unit's name as the pane shows it ("m", "ft", "degrees").
    QString name;
    // The spheroid's semi-major axis in metres, for geographic scales.
    double radius = 6378137.0;
};

CMapUnits MapUnitsOf(const KMapControl& control);

// "x, y unit" with as many decimals as a pixel at the scale is worth.
QString CoordinateText(double x, double y, double mapScale, const CMapUnits& units);
// "1:N" for map units per pixel on a screen of the given dots per inch; a
// geographic map measures at the latitude. Empty when the units are unknown.
QString ScaleText(double mapScale, double latitude, double dotsPerInch, const CMapUnits& units);
