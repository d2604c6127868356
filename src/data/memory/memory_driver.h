#pragma once
// KMemoryDriver: data sets kept entirely in memory, registered as "MEMORY".

#include "data/driver.h"

class KMemoryDriver : public KDriver {
public:
    const char* getName() const override;

protected:
    KDataSource* newDataSource(KParameters* parameters) override;
};
