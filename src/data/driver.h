#pragma once
// KDriver: the entry point of one data format.
//
// A driver turns a parameter list into a data source. It keeps every source
// it has handed out for the rest of its life, so opening the same place twice
// gives the same source back (see open). Drivers are not KObjects: they live
// in the process-wide registry (driver_registry.h) until the process ends.

#include <vector>

#include "kcp/kref.h"

class KDataSource;
class KParameters;

class KDriver {
public:
    KDriver() = default;
    // Releases every data source; a source nobody else holds is deleted.
    virtual ~KDriver();

    KDriver(const KDriver&) = delete;
    KDriver& operator=(const KDriver&) = delete;

    // "SHAPE", "KSP", "MEMORY", "OGR", "GDAL", "KVR" or "OOG".
    virtual const char* getName() const = 0;

    // The first source whose own parameter list is contained in the request
    // (every name present with an equal value; extra request entries do not
    // matter). Otherwise a new source on a copy of the request, kept by the
    // driver. None when the request is absent or no source can be built.
    // The driver keeps the source: the caller does not own it.
    virtual KDataSource* open(const KParameters* parameters);

protected:
    // Builds the driver's source class on the given copy of the request,
    // which the source holds. None when the source cannot be built.
    virtual KDataSource* newDataSource(KParameters* parameters) = 0;

private:
    std::vector<KRef<KDataSource>> m_dataSources;
};
