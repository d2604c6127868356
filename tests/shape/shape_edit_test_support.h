#pragma once
// Shared by the edit-session tests (shape_edit_*_test.cpp): the bytes and
// entries of saved files, a triangle to insert, and a fixture over one
// copied shapefile that makes the edits and checks the saved files with
// GDAL/OGR reading them.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/shape/shape_feature.h"
#include "geometry/geometry.h"
#include "shape_test_support.h"

std::string fileBytes(const std::string& path);
std::set<std::string> folderEntries(const std::string& folder);
std::unique_ptr<KGeometry> triangle(double x, double y);
std::shared_ptr<KGeometry> shared(std::unique_ptr<KGeometry> geometry);

// A small triangle inside North Carolina.
extern const std::shared_ptr<KGeometry> kTriangle;

// What a saved file must hold, feature by feature: the name, and the
// geometry of a record of the original file (originalFid) or a new one.
struct Expected {
    std::string name;
    int originalFid = -1;
    std::shared_ptr<KGeometry> geometry;
};

// One shapefile copied into a scratch folder, with its original beside it
// for comparison, opened by the tests' own source.
class EditFixture : public ShapeSourceTest {
public:
    // textField: the text field the tests name features by.
    explicit EditFixture(const char* name, const char* textField = "NAME");

    std::string path(const char* extension) const { return m_folder.path(m_name + extension); }
    const std::string& folder() const { return m_folder.path(); }

    KRef<KShapeFeature> feature(int fid) const;
    void remove(int fid) const;
    void rename(int fid, const char* name) const;
    void reshape(int fid, const KGeometry& geometry) const;
    KRef<KShapeFeature> insert(const char* name, const KGeometry& geometry) const;

    // The names of the original file, in record order, as OGR reads them.
    std::vector<Expected> originals() const;

    // OGR reads exactly the expected features from the saved files.
    void expectSaved(const std::vector<Expected>& expected) const;

    KShapeDataSource* source = nullptr;
    KShapeDataSet* set = nullptr;
    int nameField = -1;

private:
    std::string m_name;
    std::string m_textField;
    ScratchFolder m_folder;
    ScratchFolder m_originals;
};

// The features without those of the given original FIDs.
std::vector<Expected> without(std::vector<Expected> features, std::set<int> fids);
