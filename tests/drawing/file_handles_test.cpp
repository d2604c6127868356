// A session that opens, draws and drops many files: the files of a data set
// no layer shows any more are closed, and labels need no file, so the
// process never runs out of file handles.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "data/data_set.h"
#include "data/data_source.h"
#include "data/driver_registry.h"
#include "geometry/rect.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"

namespace {

// The process's limit of open files lowered for as long as the object
// lives.
class FileLimit {
public:
    explicit FileLimit(rlim_t files) {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min<rlim_t>(files, m_saved.rlim_max);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FileLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

int openFileCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(FileHandles, FiveThousandLabelledDataSetsOpenedDrawnAndDropped) {
    constexpr int kSets = 5000;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("file_handles_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Every set its own files: links to the counties under 5,000 names.
    const std::string data = std::string(CORVANE_TEST_DATA) + "/vector/nc";
    for (int i = 0; i < kSets; ++i) {
        for (const char* extension : {".shp", ".shx", ".dbf"})
            std::filesystem::create_symlink(data + extension,
                                            folder / ("nc" + std::to_string(i) + extension));
    }
    // The map control registers the drivers.
    KMapControl_qt control;
    control.resize(48, 32);
    KRef<KParameters> parameters(new KParameters);
    KDataString dir(folder.c_str());
    KDataString driver("SHAPE");
    parameters->addParameter(&dir, "DIR");
    parameters->addParameter(&driver, "DRIVER");
    KDataSource* source = openDataSource(parameters.get());
    ASSERT_TRUE(source);

    const int before = openFileCount();
    int drawn = 0;
    {
        FileLimit limit(256);
        for (int i = 0; i < kSets; ++i) {
            KDataSet* dataSet = source->openDataSet(("nc" + std::to_string(i)).c_str());
            ASSERT_TRUE(dataSet) << "set " << i << " could not be opened";
            KRef<KFeatureLayer> layer(static_cast<KFeatureLayer*>(dataSet->createLayer()));
            layer->setLabelExpression("NAME");
            KRef<KMap> map(new KMap);
            map->addLayer(layer.get());
            control.setMap(map.get());
            // A window on one county keeps the drawing short.
            control.setMapBounds(KRect(-78.7, 35.8, -78.6, 35.7));
            control.redrawMapNew();
            control.setMap(nullptr);
            ++drawn;
        }
    }
    EXPECT_EQ(drawn, kSets);
    EXPECT_LE(openFileCount(), before + 8);
    EXPECT_EQ(source->findDataSet("nc0"), nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
