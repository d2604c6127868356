/*
 * Gives the shape tests their files and their way into the driver. A test makes a scratch folder,
 * fills it by copying or writing files, and opens it through openFolder, which hands the path to
 * the driver as the DIR parameter. openSet goes one step further to a named data set and returns
 * null if the source does not open.
 */
#include "shape_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shape_test_XXXXXX").string();
    // mkdtemp replaces the six X in the buffer itself, so pattern then holds the real path.
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string vectorDataFolder() {
    return std::string(CORVANE_TEST_DATA) + "/vector";
}

void copyShapefile(const std::string& base, const std::string& folder) {
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
        const std::filesystem::path from = vectorDataFolder() + "/" + base + extension;
        if (std::filesystem::exists(from))
            std::filesystem::copy_file(from, folder + "/" + base + extension);
    }
}

void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void addString(KParameters& parameters, const char* name, const char* text) {
    KDataString value(text);
    parameters.addParameter(&value, name);
}

void addInt(KParameters& parameters, const char* name, int number) {
    KDataInt value(number);
    parameters.addParameter(&value, name);
}

KShapeDataSource* ShapeSourceTest::openFolder(const std::string& folder) {
    KRef<KParameters> request(new KParameters);
    addString(*request, "DIR", folder.c_str());
    return static_cast<KShapeDataSource*>(m_driver.open(request.get()));
}

KShapeDataSet* ShapeSourceTest::openSet(const std::string& folder, const char* name) {
    KShapeDataSource* source = openFolder(folder);
    if (!source) return nullptr;
    return static_cast<KShapeDataSet*>(source->openDataSet(name));
}
