#pragma once
// Shared set-up of the memory driver tests: a driver of their own (so tests
// do not share sources through the registry) and parameter builders.

#include <memory>

#include "data/memory/memory_data_source.h"
#include "data/memory/memory_driver.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"

inline void addString(KParameters& parameters, const char* name, const char* text) {
    KDataString value(text);
    parameters.addParameter(&value, name);
}

inline void addInt(KParameters& parameters, const char* name, int number) {
    KDataInt value(number);
    parameters.addParameter(&value, name);
}

class MemorySourceTest {
protected:
    MemorySourceTest() {
        KRef<KParameters> request(new KParameters);
        m_source.reset(static_cast<KMemoryDataSource*>(m_driver.open(request.get())));
    }

    KMemoryDriver m_driver;
    KRef<KMemoryDataSource> m_source;
};
