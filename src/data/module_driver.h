#pragma once
// KModuleDriver: a driver whose code lives in a shared module that is
// loaded the first time one of its sources is opened.
//
// The drivers built on GDAL ("OGR" and "GDAL") come this way to programs
// linked with the engine library: GDAL brings about 130 libraries whose
// loading and symbol binding take some 50 ms, which a program drawing a
// shapefile should not pay at every start. The module is loaded by the
// path given (a bare file name is looked for as a library is) and never
// unloaded: the driver it made, and the sources that driver keeps, live
// until the process ends.
//
// The module exports an entry function of C linkage that answers a new
// driver of the same name (KModuleDriverEntry). Everything the module's code
// uses of the engine must be exported by the program that loads it.

#include <memory>
#include <string>

#include "data/driver.h"

extern "C" {
// Answers a new driver, owned by the caller; none when the driver cannot
// be built.
typedef KDriver* (*KModuleDriverEntry)();
}

class KModuleDriver : public KDriver {
public:
    // name: the driver's name; module: the shared module's path;
    // entry: the name of the module's entry function.
    KModuleDriver(std::string name, std::string module, std::string entry);
    ~KModuleDriver() override;

    const char* getName() const override;

    // Loads the module on the first call, then lets its driver open the
    // source. None, with the reason through KCPError, when the module or
    // its entry cannot be found (every call reports it again).
    KDataSource* open(const KParameters* parameters) override;

protected:
    // Not used: open hands every request to the loaded driver.
    KDataSource* newDataSource(KParameters* parameters) override;

private:
    // The module's driver, loaded on the first call; none when loading
    // failed.
    KDriver* loadedDriver();

    std::string m_name;
    std::string m_module;
    std::string m_entry;
    std::unique_ptr<KDriver> m_driver;
};
