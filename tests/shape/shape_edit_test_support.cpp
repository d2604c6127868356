/*
 * Edits go in through the fixture's own data set, and GDAL/OGR then reads the resulting files, so
 * the check does not depend on the reader under test. The constructor makes two copies of a
 * shapefile, opens one for editing and keeps the other as the reference. The edit helpers neither
 * begin nor end an edit session; the caller does that around them through source. A test typically
 * takes originals(), changes that list to match its edits and passes it to expectSaved.
 */
#include "shape_edit_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "geometry/polygon.h"
#include "kcp/kdata.h"
#include "ogr_reader.h"

std::string fileBytes(const std::string& path) {
    // Binary mode keeps line-ending translation from shifting byte offsets. A file that cannot be
    // opened yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> folderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::unique_ptr<KGeometry> triangle(double x, double y) {
    auto polygon = std::make_unique<KPolygon>();
    // The fourth point repeats the first to close the ring: triangle(-80, 35) runs (-80, 35),
    // (-79.5, 35), (-79.75, 35.5), (-80, 35).
    const double xs[] = {x, x + 0.5, x + 0.25, x};
    const double ys[] = {y, y, y + 0.5, y};
    polygon->addPart(4, xs, ys);
    return polygon;
}
std::shared_ptr<KGeometry> shared(std::unique_ptr<KGeometry> geometry) {
    return std::shared_ptr<KGeometry>(std::move(geometry));
}

const std::shared_ptr<KGeometry> kTriangle = shared(triangle(-80.0, 35.0));

EditFixture::EditFixture(const char* name, const char* textField)
    : m_name(name), m_textField(textField) {
    copyShapefile(name, m_folder.path());
    std::filesystem::create_directory(m_originals.path("original"));
    copyShapefile(name, m_originals.path("original"));
    source = openFolder(m_folder.path());
    // A constructor cannot use ASSERT_*, so a failed open leaves set null and nameField -1. Tests
    // must check set before calling the helpers, which dereference it.
    set = source ? static_cast<KShapeDataSet*>(source->openDataSet(name)) : nullptr;
    nameField = set ? set->getFieldIndex(textField) : -1;
}

KRef<KShapeFeature> EditFixture::feature(int fid) const {
    return KRef<KShapeFeature>(set->readFeature(fid));
}

void EditFixture::remove(int fid) const {
    KRef<KShapeFeature> found = feature(fid);
    // ASSERT_TRUE returns from this helper only; the calling test carries on after the failure.
    ASSERT_TRUE(found) << fid;
    EXPECT_EQ(found->deleteFeature(), 1);
}

void EditFixture::rename(int fid, const char* name) const {
    KRef<KShapeFeature> found = feature(fid);
    ASSERT_TRUE(found) << fid;
    KRef<KData> text(new KDataString(name));
    found->setValue(nameField, text.get());
    EXPECT_EQ(found->save(), 1);
}

void EditFixture::reshape(int fid, const KGeometry& geometry) const {
    KRef<KShapeFeature> found = feature(fid);
    ASSERT_TRUE(found) << fid;
    // setGeometry takes ownership, so it gets a clone and the caller's geometry, often the shared
    // kTriangle, stays usable.
    found->setGeometry(std::unique_ptr<KGeometry>(geometry.clone()));
    EXPECT_EQ(found->save(), 1);
}

KRef<KShapeFeature> EditFixture::insert(const char* name, const KGeometry& geometry) const {
    KRef<KShapeFeature> added(static_cast<KShapeFeature*>(set->createFeature()));
    added->setGeometry(std::unique_ptr<KGeometry>(geometry.clone()));
    KRef<KData> text(new KDataString(name));
    added->setValue(nameField, text.get());
    EXPECT_EQ(added->save(), 1);
    return added;
}

std::vector<Expected> EditFixture::originals() const {
    std::vector<Expected> features;
    OgrShapefile ogr(m_originals.path("original/" + m_name + ".shp"));
    OGRLayerH layer = ogr.layer();
    OGR_L_ResetReading(layer);
    // The FID is counted from 0 in reading order, and the null geometry tells expectSaved to fetch
    // the shape from the original file.
    for (int fid = 0;; ++fid) {
        OgrFeature read(OGR_L_GetNextFeature(layer));
        if (!read) break;
        features.push_back({OGR_F_GetFieldAsString(
                                read.get(), OGR_F_GetFieldIndex(read.get(), m_textField.c_str())),
                            fid, nullptr});
    }
    return features;
}

void EditFixture::expectSaved(const std::vector<Expected>& expected) const {
    OgrShapefile saved(path(".shp"));
    OgrShapefile original(m_originals.path("original/" + m_name + ".shp"));
    ASSERT_TRUE(saved.layer());
    // The loop below visits only the expected features, so this count is what catches surplus
    // ones.
    ASSERT_EQ(OGR_L_GetFeatureCount(saved.layer(), 1), static_cast<GIntBig>(expected.size()));
    OGR_L_ResetReading(saved.layer());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Features are matched by position, not by FID. With record 1 removed, expected[1] has
        // originalFid 2, so the second saved feature is compared with original record 2.
        OgrFeature read(OGR_L_GetNextFeature(saved.layer()));
        ASSERT_TRUE(read);
        EXPECT_STREQ(OGR_F_GetFieldAsString(read.get(),
                                            OGR_F_GetFieldIndex(read.get(), m_textField.c_str())),
                     expected[i].name.c_str());
        const FlatGeometry got = flatten(OGR_F_GetGeometryRef(read.get()));
        if (expected[i].geometry) {
            expectSameGeometry(flatten(expected[i].geometry.get()), got);
        } else {
            OgrFeature before(OGR_L_GetFeature(original.layer(), expected[i].originalFid));
            ASSERT_TRUE(before);
            expectSameGeometry(flatten(OGR_F_GetGeometryRef(before.get())), got);
        }
    }
}

std::vector<Expected> without(std::vector<Expected> features, std::set<int> fids) {
    std::vector<Expected> kept;
    // Inserted features keep the default originalFid of -1, so they stay unless -1 is listed.
    for (const Expected& feature : features)
        if (!fids.count(feature.originalFid)) kept.push_back(feature);
    return kept;
}
