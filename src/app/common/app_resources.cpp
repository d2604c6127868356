#include "common/app_resources.h"

#include <QDir>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initResources() { Q_INIT_RESOURCE(corvane); }

void InitCorvaneResources() {
    static const bool done = (initResources(), true);
    (void)done;
}
