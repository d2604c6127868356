#pragma once
// Shared set-up of the shape tests: a scratch folder, the test data folder,
// parameter builders and a driver of the tests' own (so tests do not share
// sources through the registry).

#include <string>

#include "data/shape/shape_data_set.h"
#include "data/shape/shape_data_source.h"
#include "data/shape/shape_driver.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"

// A fresh folder, removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The folder of the shared vector test data.
std::string vectorDataFolder();

// Copies base.shp, .shx, .dbf and, where present, .prj and .cpg of the
// vector test data into the folder.
void copyShapefile(const std::string& base, const std::string& folder);

void writeTextFile(const std::string& path, const std::string& text);

void addString(KParameters& parameters, const char* name, const char* text);
void addInt(KParameters& parameters, const char* name, int number);

// A shape source of the tests' own driver over a folder.
class ShapeSourceTest {
protected:
    // The source for folder; none when the driver cannot build one.
    KShapeDataSource* openFolder(const std::string& folder);
    // Opens folder and the data set name in it; none when it does not open.
    KShapeDataSet* openSet(const std::string& folder, const char* name);

    KShapeDriver m_driver;
};
