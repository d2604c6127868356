#pragma once
// KOOGDriver: data sets of one in-memory record (a description and a
// polygon with Z values), registered as "OOG".

#include "data/driver.h"

class KOOGDriver : public KDriver {
public:
    const char* getName() const override;

protected:
    KDataSource* newDataSource(KParameters* parameters) override;
};
