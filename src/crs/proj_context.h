#pragma once
// The engine's one PROJ context and owning handles for PROJ objects.
//
// The engine draws on one thread, so one context serves it all. Network
// access is switched off in it whatever the environment says: a map must
// never fetch grids or code while it draws, and transformations use only
// what is installed.

#include "crs/proj_library.h"

#include <memory>
#include <string>

// The context; created on first use and kept for the life of the process.
// None when PROJ cannot be loaded.
PJ_CONTEXT* KProjContext();

struct KProjDeleter {
    void operator()(PJ* object) const { KProj().proj_destroy(object); }
};
using KProjObject = std::unique_ptr<PJ, KProjDeleter>;

// A PROJ object of the WKT text, or null when PROJ does not accept it.
KProjObject KProjFromWkt(const std::string& text);
