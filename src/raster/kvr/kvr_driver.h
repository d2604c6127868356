#pragma once
// KKvrDriver: the engine's own tiled pyramid raster files (".kvr"),
// registered as "KVR". Read only.

#include "data/driver.h"

class KKvrDriver : public KDriver {
public:
    const char* getName() const override;

protected:
    KDataSource* newDataSource(KParameters* parameters) override;
};
