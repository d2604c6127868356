#pragma once
// KKspDriver: the engine's own read-only three-dimensional vector files,
// registered as "KSP".

#include "data/driver.h"

class KKspDriver : public KDriver {
public:
    const char* getName() const override;

protected:
    KDataSource* newDataSource(KParameters* parameters) override;
};
