/*
 * Opens data sources and reuses them: open goes through the kept sources in order before asking
 * the derived driver to build one.
 */
#include "data/driver.h"

#include "data/data_source.h"
#include "kcp/kparameters.h"

KDriver::~KDriver() = default;

KDataSource* KDriver::open(const KParameters* parameters) {
    if (!parameters) return nullptr;
    for (const KRef<KDataSource>& source : m_dataSources) {
        if (source && parameters->matches(source->getParameters())) return source.get();
    }
    KRef<KParameters> copy(parameters->clone());
    KRef<KDataSource> source(newDataSource(copy.get()));
    if (!source) return nullptr;
    // Listed only once built, so a failed attempt leaves no entry behind.
    m_dataSources.push_back(source);
    return source.get();
}
