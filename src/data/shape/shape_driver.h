#pragma once
// KShapeDriver: folders of shapefiles, registered as "SHAPE".

#include "data/driver.h"

class KShapeDriver : public KDriver {
public:
    const char* getName() const override;

protected:
    KDataSource* newDataSource(KParameters* parameters) override;
};
