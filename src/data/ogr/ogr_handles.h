#pragma once
// Owning handles for the OGR objects the driver opens and reads, so that
// every path out of a function closes them.

#include <ogr_api.h>

#include <memory>
#include <type_traits>

struct KOGRDataSourceCloser {
    void operator()(OGRDataSourceH handle) const { OGR_DS_Destroy(handle); }
};
using KOGRDataSourcePtr =
    std::unique_ptr<std::remove_pointer_t<OGRDataSourceH>, KOGRDataSourceCloser>;

struct KOGRFeatureDestroyer {
    void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using KOGRFeaturePtr = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, KOGRFeatureDestroyer>;
