#pragma once
// KDatum: DATUM["name",SPHEROID[...]]. No datum shift is known; the datum
// only carries its spheroid.

#include "crs/spheroid.h"
#include "crs/wkt_object.h"
#include "kcp/kref.h"

class KDatum : public KWktObject {
public:
    // `spheroid` must not be null.
    KDatum(std::string name, KRef<KSpheroid> spheroid);

    int getWktType() const override { return KWKT_Datum; }
    std::string toWkt() const override;

    // A new datum owned by the caller, or null when the text has no readable
    // spheroid.
    static KDatum* fromWkt(std::string_view text);

    const KSpheroid* getSpheroid() const { return m_spheroid.get(); }

private:
    KRef<KSpheroid> m_spheroid;
};
