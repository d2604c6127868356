#pragma once
// Builds parameter lists for the data access tests.

#include <initializer_list>
#include <utility>

#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"

// A list of string parameters, in the order given.
inline KRef<KParameters> stringParameters(
    std::initializer_list<std::pair<const char*, const char*>> entries) {
    KRef<KParameters> parameters(new KParameters);
    for (const auto& [name, text] : entries) {
        KDataString value(text);
        parameters->addParameter(&value, name);
    }
    return parameters;
}

inline void addInt(KParameters& parameters, const char* name, int number) {
    KDataInt value(number);
    parameters.addParameter(&value, name);
}
