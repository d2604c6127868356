#include "data/module_driver.h"

#include <dlfcn.h>

#include <utility>

#include "data/data_source.h"
#include "kcp/kcp_error.h"

KModuleDriver::KModuleDriver(std::string name, std::string module, std::string entry)
    : m_name(std::move(name)), m_module(std::move(module)), m_entry(std::move(entry)) {}

KModuleDriver::~KModuleDriver() = default;

const char* KModuleDriver::getName() const {
    return m_name.c_str();
}

KDataSource* KModuleDriver::open(const KParameters* parameters) {
    if (!parameters) return nullptr;
    KDriver* driver = loadedDriver();
    return driver ? driver->open(parameters) : nullptr;
}

KDataSource* KModuleDriver::newDataSource(KParameters*) {
    return nullptr;
}

KDriver* KModuleDriver::loadedDriver() {
    if (m_driver) return m_driver.get();
    // Binding every symbol now makes a module that does not fit the
    // program fail here, with the name of what is missing, rather than
    // in the middle of drawing. The handle is kept open for good.
    void* module = dlopen(m_module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        KCPError(KCE_Failure, KCPE_AppDefined, "Cannot load the %s driver: %s", m_name.c_str(),
                 dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<KModuleDriverEntry>(dlsym(module, m_entry.c_str()));
    if (!entry) {
        KCPError(KCE_Failure, KCPE_AppDefined, "Cannot load the %s driver: %s has no %s",
                 m_name.c_str(), m_module.c_str(), m_entry.c_str());
        return nullptr;
    }
    m_driver.reset(entry());
    if (!m_driver) {
        KCPError(KCE_Failure, KCPE_AppDefined, "Cannot load the %s driver: %s made none",
                 m_name.c_str(), m_module.c_str());
    }
    return m_driver.get();
}
