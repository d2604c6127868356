/*
 * Tests the path from a parameter list to a data source. The registry picks a driver by the text
 * of the "DRIVER" entry, and the driver answers an open source whose own entries are all contained
 * in the request, or makes a new one. Registered drivers and their sources stay for the whole
 * process, so tests that go through the registry share state and use different folders. The last
 * two tests use local drivers, where the order of the sources and their release can be seen.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/data_source.h"
#include "data/driver_registry.h"
#include "test_driver.h"
#include "test_parameters.h"

namespace {

// The registry lives as long as the process, so the test driver is
// registered once and every test opens folders of its own.
KDriver* folderDriver() {
    // Registration gives the driver away, so the pointer is fetched back by name.
    static KDriver* driver = [] {
        registerDriver(std::make_unique<KTestDriver>("TESTFOLDER"));
        return findDriver("TESTFOLDER");
    }();
    return driver;
}

KDataSource* openFolder(const char* folder) {
    // The temporary list lives until the call returns, which is enough because a source keeps its
    // own copy.
    return openDataSource(stringParameters({{"DRIVER", "TESTFOLDER"}, {"DIR", folder}}).get());
}

}  // namespace

TEST(DriverRegistry, FindsTheFirstDriverOfExactlyThatName) {
    // The pointer is taken before the move, so the expected value does not depend on findDriver(),
    // which is under test. The static keeps a repeated run in the same process from adding more
    // twins.
    static KDriver* first = [] {
        auto original = std::make_unique<KTestDriver>("TWIN");
        KDriver* registered = original.get();
        registerDriver(std::move(original));
        registerDriver(std::make_unique<KTestDriver>("TWIN"));
        return registered;
    }();
    EXPECT_EQ(findDriver("TWIN"), first);
    ASSERT_NE(folderDriver(), nullptr);
    EXPECT_STREQ(folderDriver()->getName(), "TESTFOLDER");
    EXPECT_EQ(findDriver("testfolder"), nullptr);
    EXPECT_EQ(findDriver("TESTFOLDE"), nullptr);
    EXPECT_EQ(findDriver(nullptr), nullptr);
}

TEST(DriverRegistry, OpensNothingWithoutAUsableDriverName) {
    // Makes sure the driver is registered even when this test runs alone; otherwise the wrong-case
    // request would fail for lack of any such driver.
    folderDriver();
    KRef<KParameters> noDriver = stringParameters({{"DIR", "/none"}});
    KRef<KParameters> unknown = stringParameters({{"DRIVER", "NOSUCH"}, {"DIR", "/none"}});
    KRef<KParameters> caseDiffers = stringParameters({{"DRIVER", "testfolder"}, {"DIR", "/none"}});
    // Here the entry exists but was made from null text.
    KRef<KParameters> absentText = stringParameters({{"DRIVER", nullptr}, {"DIR", "/none"}});
    KRef<KParameters> number = stringParameters({{"DIR", "/none"}});
    // Here the entry exists but holds an integer, which is not taken as a driver name.
    addInt(*number, "DRIVER", 1);
    for (const KParameters* request :
         {noDriver.get(), unknown.get(), caseDiffers.get(), absentText.get(), number.get()}) {
        EXPECT_EQ(openDataSource(request), nullptr);
    }
    EXPECT_EQ(openDataSource(nullptr), nullptr);
}

TEST(DriverRegistry, SameFolderGivesTheSameSourceExtraEntriesNotwithstanding) {
    folderDriver();
    KDataSource* source = openFolder("/maps/a");
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->getClassName(), "KTestDataSource");
    EXPECT_EQ(source->getDataSetCount(), 0);

    EXPECT_EQ(openFolder("/maps/a"), source);
    // The source was opened with "DRIVER" and "DIR"; both are in this request, and "EXT" is not
    // compared because the source lacks it.
    KRef<KParameters> withExt =
        stringParameters({{"DRIVER", "TESTFOLDER"}, {"DIR", "/maps/a"}, {"EXT", "tif"}});
    EXPECT_EQ(openDataSource(withExt.get()), source);
    // Entries are matched by name, so their order does not matter.
    KRef<KParameters> reordered = stringParameters({{"DIR", "/maps/a"}, {"DRIVER", "TESTFOLDER"}});
    EXPECT_EQ(openDataSource(reordered.get()), source);

    KDataSource* other = openFolder("/maps/b");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, source);
    EXPECT_EQ(openFolder("/maps/b"), other);
}

TEST(DriverRegistry, ValuesOfAnotherTypeDoNotMatch) {
    folderDriver();
    // The text "7" and the integer 7 count as different values, so the second request gets a
    // source of its own.
    KDataSource* byText = openFolder("7");
    KRef<KParameters> byNumber = stringParameters({{"DRIVER", "TESTFOLDER"}});
    addInt(*byNumber, "DIR", 7);
    KDataSource* numbered = openDataSource(byNumber.get());
    ASSERT_NE(numbered, nullptr);
    EXPECT_NE(numbered, byText);
}

TEST(DriverRegistry, SourceKeepsItsOwnCopyOfTheRequest) {
    folderDriver();
    KRef<KParameters> request = stringParameters({{"DRIVER", "TESTFOLDER"}, {"DIR", "/copy"}});
    KDataSource* source = openDataSource(request.get());
    ASSERT_NE(source, nullptr);
    KParameters* kept = source->getParameters();
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, request.get());
    EXPECT_TRUE(kept->matches(request.get()));
    // The copy is deep: the entries are separate objects too, not shared ones.
    EXPECT_NE(kept->findParameter("DIR"), request->findParameter("DIR"));
    EXPECT_EQ(kept->holderCount(), 1u);
    // Dropping the request before reading shows that the kept text does not rely on it.
    request.reset();
    EXPECT_STREQ(static_cast<KDataString*>(kept->findParameter("DIR"))->getValue(), "/copy");
}

TEST(Driver, ASourceWithFewerEntriesMatchesEveryRequestContainingThem) {
    KTestDriver driver("LOCAL");
    KRef<KParameters> bare = stringParameters({{"DRIVER", "LOCAL"}});
    KRef<KParameters> folder = stringParameters({{"DRIVER", "LOCAL"}, {"DIR", "/x"}});
    KDataSource* withFolder = driver.open(folder.get());
    // The first source lacks nothing the bare request has, but the bare
    // request lacks its "DIR": a new source.
    KDataSource* general = driver.open(bare.get());
    ASSERT_NE(general, nullptr);
    EXPECT_NE(general, withFolder);
    // Later requests match the first source in the list that they contain.
    EXPECT_EQ(driver.open(folder.get()), withFolder);
    // The list now holds {DRIVER, DIR "/x"} and then {DRIVER}. "/y" fails on the first and falls
    // through to the second, which asks for "DRIVER" alone. Had the general source been opened
    // first, it would have answered "/x" as well.
    KRef<KParameters> elsewhere = stringParameters({{"DRIVER", "LOCAL"}, {"DIR", "/y"}});
    EXPECT_EQ(driver.open(elsewhere.get()), general);
    EXPECT_EQ(driver.open(nullptr), nullptr);
}

TEST(Driver, DestructionReleasesItsSources) {
    // Sources opened through the registry by other tests may still be alive, so the counts are
    // compared with these starting values.
    const int sourcesBefore = KTestDataSource::s_alive;
    const int setsBefore = KTestDataSet::s_alive;
    KRef<KDataSource> kept;
    {
        KTestDriver driver("LOCAL");
        // No "DRIVER" entry is needed here, because the driver is called directly and not looked
        // up by name.
        KRef<KParameters> first = stringParameters({{"DIR", "/1"}});
        KRef<KParameters> second = stringParameters({{"DIR", "/2"}});
        kept.reset(driver.open(first.get()));
        ASSERT_TRUE(kept);
        ASSERT_NE(kept->openDataSet("roads"), nullptr);
        ASSERT_NE(driver.open(second.get()), nullptr);
        // The driver and kept each hold the source.
        EXPECT_EQ(kept->holderCount(), 2u);
        EXPECT_EQ(KTestDataSource::s_alive, sourcesBefore + 2);
    }
    // The source nobody else held went with the driver; the kept one and its
    // data set remain.
    EXPECT_EQ(KTestDataSource::s_alive, sourcesBefore + 1);
    EXPECT_EQ(kept->holderCount(), 1u);
    EXPECT_EQ(KTestDataSet::s_alive, setsBefore + 1);
    // Releasing the last hold deletes the source, which in turn releases "roads" from its list.
    kept.reset();
    EXPECT_EQ(KTestDataSource::s_alive, sourcesBefore);
    EXPECT_EQ(KTestDataSet::s_alive, setsBefore);
}
