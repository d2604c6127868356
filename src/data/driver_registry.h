#pragma once
// The process-wide list of drivers, in registration order. It only grows;
// the drivers live until the process ends.

#include <memory>

class KDataSource;
class KDriver;
class KParameters;

// Appends the driver. Callers ask findDriver first, so a name is registered
// once.
void registerDriver(std::unique_ptr<KDriver> driver);

// The first registered driver whose name equals the text exactly
// (case-sensitive), or none.
KDriver* findDriver(const char* name);

// The source that the driver named by the "DRIVER" string parameter opens for
// these parameters; none when "DRIVER" is missing, is not a string or names
// no registered driver. The driver keeps the source.
KDataSource* openDataSource(const KParameters* parameters);
