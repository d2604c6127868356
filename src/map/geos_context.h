#pragma once
// The process-wide GEOS context of the engine (reentrant C API). The map
// control initialises it; drawing and label placement use it for polygon
// intersections. Its notice and error handlers discard their messages: a
// failed intersection is answered by a null result, which the callers
// handle.

#ifndef GEOS_USE_ONLY_R_API
#define GEOS_USE_ONLY_R_API
#endif
#include <geos_c.h>

// Creates the context with the silent handlers, or only puts the handlers
// back when it exists already. Lives until the process ends.
void KInitGeosContext();

// The context, or none before KInitGeosContext.
GEOSContextHandle_t KGetGeosContext();
