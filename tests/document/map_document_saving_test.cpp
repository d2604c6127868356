// toCVDOC replaces a document only with a complete new one.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "data/memory/memory_data_set.h"
#include "document_test_support.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"
#include "map/layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"

namespace fs = std::filesystem;

namespace {

// Tests here start from a control that shows a map of 40 layers and a scratch folder with no
// document in it. They save through toCVDOC, then check the outcome from outside: the bytes and
// permissions of the target, the names left in the folder, and the layer count a second control
// gets from fromCVDOC.
class Saving : public testing::Test {
protected:
    Saving() {
        KRef<KMap> map(new KMap());
        KDataSet* set = newMemoryDataSet("saving", {{"NAME", KDT_String}});
        // The number matters twice: 40 layers make a document larger than the 512 bytes the
        // failing write is allowed, and the tests expect 40 layers, or 39 after one is removed.
        for (int i = 0; i < 40; ++i) {
            const KRef<KLayer> layer(set->createLayer());
            map->addLayer(layer.get());
        }
        m_control.setMap(map.get());
    }

    std::string docPath() const { return m_folder.file("map.xml"); }

    ScratchFolder m_folder;
    KMapControl_qt m_control;
};

// Lowers the largest file size the process may write for as long as it
// lives; a write beyond it fails instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, because the default action of SIGXFSZ ends the
    // process. Only the soft limit is lowered; with the hard limit untouched, the destructor may
    // raise it again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back first, so the old signal handler is never in force while the small
        // limit still applies.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

TEST_F(Saving, AFailedWriteLeavesTheOldDocumentAndNoOtherFile) {
    const std::string old = "<?xml version=\"1.0\"?><CVDOC VERSION=\"1.0\"><MAP/></CVDOC>\n";
    writeText(docPath(), old);
    // Starts as true so that the check below passes only if toCVDOC itself returned false.
    bool saved = true;
    {
        // The limit holds for the whole process, so it lives just for this one save; the checks
        // and any output of the test run come after it has been lifted.
        const FileSizeLimit limit(512);
        saved = m_control.toCVDOC(docPath().c_str());
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readText(docPath()), old);
    // Any partly written helper file left beside the target would show up as a second name.
    EXPECT_EQ(folderEntries(m_folder.path()), (std::vector<std::string>{"map.xml"}));

    // The same control saves again once the limit is gone, which shows that the failure left its
    // map intact.
    ASSERT_TRUE(m_control.toCVDOC(docPath().c_str()));
    KMapControl_qt reloaded;
    ASSERT_EQ(reloaded.fromCVDOC(docPath().c_str()), 1);
    EXPECT_EQ(reloaded.getMap()->getLayerCount(), 40u);
}

TEST_F(Saving, ReplacingKeepsThePermissionsAndLeavesNoOtherFile) {
    ASSERT_TRUE(m_control.toCVDOC(docPath().c_str()));
    ::chmod(docPath().c_str(), 0640);
    // Makes the two documents differ: 39 layers on reloading prove that the second save replaced
    // the first.
    m_control.getMap()->removeLayer(0);
    ASSERT_TRUE(m_control.toCVDOC(docPath().c_str()));
    struct stat status;
    ASSERT_EQ(::stat(docPath().c_str(), &status), 0);
    // The mask removes the file type bits from st_mode and keeps the permission bits. A file newly
    // created under the common umask 022 would show 0644, so 0640 has to come from the replaced
    // document.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(m_folder.path()), (std::vector<std::string>{"map.xml"}));
    KMapControl_qt reloaded;
    ASSERT_EQ(reloaded.fromCVDOC(docPath().c_str()), 1);
    EXPECT_EQ(reloaded.getMap()->getLayerCount(), 39u);
}

TEST_F(Saving, TargetsThatCannotBeWrittenFailAndStayAsTheyWere) {
    fs::create_directory(m_folder.file("folder.xml"));
    EXPECT_FALSE(m_control.toCVDOC(m_folder.file("folder.xml").c_str()));
    EXPECT_TRUE(fs::is_directory(m_folder.file("folder.xml")));
    EXPECT_EQ(folderEntries(m_folder.path()), (std::vector<std::string>{"folder.xml"}));

    // The parent folders do not exist and are not created for the caller; like the null path
    // below, this only yields false.
    EXPECT_FALSE(m_control.toCVDOC(m_folder.file("no/such/folder/map.xml").c_str()));
    EXPECT_FALSE(m_control.toCVDOC(nullptr));
    EXPECT_EQ(m_control.getMap()->getLayerCount(), 40u);
}

TEST_F(Saving, AControlWithoutAMapWritesAnEmptyMap) {
    m_control.setMap(nullptr);
    ASSERT_TRUE(m_control.toCVDOC(docPath().c_str()));
    KMapControl_qt reloaded;
    ASSERT_EQ(reloaded.fromCVDOC(docPath().c_str()), 1);
    // Saving without a map still gives a readable document: the reloaded control holds a map with
    // no layers, not a null map.
    ASSERT_TRUE(reloaded.getMap());
    EXPECT_EQ(reloaded.getMap()->getLayerCount(), 0u);
}

}  // namespace
