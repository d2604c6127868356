#pragma once
// KMapControl_qt: the desktop's map control. Its off-screen surface is a
// bitmap of the engine's paint surface (surface.h), which the view copies to
// its window. Constructing it creates the paint environment, registers the
// built-in drivers and initialises the GEOS context.

#include <cstdint>

#include "map/map_control.h"

class KMapControl_qt : public KMapControl {
public:
    KMapControl_qt();
    ~KMapControl_qt() override;

    // Writes the surface as a PNG file; false before the first resize or
    // when the file cannot be written.
    bool saveImage(const char* path) const;
    // The surface's pixel rows for the window copy (32-bit 0xffRRGGBB words,
    // bytesPerLine apart); none before the first resize.
    const unsigned char* getImageRows(int* bytesPerLine) const;
};
