// KParameters: named value lists.
#include <gtest/gtest.h>

#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"

namespace {

// The list that Add Data builds for a shapefile folder.
KRef<KParameters> shapeParameters() {
    KRef<KParameters> parameters(new KParameters);
    // Locals are enough here because the list stores clones, so these values may go away on
    // return.
    KDataString driver("SHAPE");
    KDataString dir("/maps/data");
    parameters->addParameter(&driver, "DRIVER");
    parameters->addParameter(&dir, "DIR");
    return parameters;
}

TEST(KParameters, AddKeepsOwnClonesInOrder) {
    KRef<KParameters> parameters(new KParameters);
    EXPECT_STREQ(parameters->getClassName(), "KParameters");
    KDataInt first(1);
    KDataInt second(2);
    parameters->addParameter(&first, "N");
    parameters->addParameter(&second, "N");
    // An entry with a null value or a null name is dropped without an error, so the count stays at
    // 2.
    parameters->addParameter(nullptr, "X");
    parameters->addParameter(&first, nullptr);
    ASSERT_EQ(parameters->getCount(), 2u);
    // A different address shows that the list holds a clone and not the caller's object.
    EXPECT_NE(parameters->getValue(0), &first);
    EXPECT_STREQ(parameters->getName(1), "N");
    // Index 2 equals the count, one past the last entry. Both getters answer null there instead of
    // reading outside the list.
    EXPECT_EQ(parameters->getValue(2), nullptr);
    EXPECT_EQ(parameters->getName(2), nullptr);
    // Names may repeat: lookups find the first.
    EXPECT_EQ(static_cast<KDataInt*>(parameters->findParameter("N"))->getValue(), 1);
}

TEST(KParameters, FindIsCaseSensitive) {
    KRef<KParameters> parameters = shapeParameters();
    ASSERT_NE(parameters->findParameter("DIR"), nullptr);
    EXPECT_STREQ(static_cast<KDataString*>(parameters->findParameter("DIR"))->getValue(),
                 "/maps/data");
    EXPECT_EQ(parameters->findParameter("dir"), nullptr);
    // A leading part of a name is not enough: "DI" must not find "DIR".
    EXPECT_EQ(parameters->findParameter("DI"), nullptr);
    EXPECT_EQ(parameters->findParameter(nullptr), nullptr);
}

TEST(KParameters, CloneCopiesNamesAndValues) {
    KRef<KParameters> parameters = shapeParameters();
    KRef<KParameters> copy(parameters->clone());
    ASSERT_EQ(copy->getCount(), 2u);
    EXPECT_STREQ(copy->getName(0), "DRIVER");
    // Equal values at different addresses mean that the copy is deep, which is what lets it live
    // on after the original is reset.
    EXPECT_NE(copy->getValue(0), parameters->getValue(0));
    EXPECT_TRUE(copy->matches(parameters.get()));
    EXPECT_TRUE(parameters->matches(copy.get()));
    // The copy outlives the original's values.
    parameters.reset();
    EXPECT_STREQ(static_cast<KDataString*>(copy->findParameter("DRIVER"))->getValue(), "SHAPE");
}

TEST(KParameters, Matches) {
    KRef<KParameters> here = shapeParameters();
    KDataString ext("shp");
    // EXT exists only in this list. The match runs one way: each entry of the other list must be
    // found here with an equal value, and extra entries here do not matter.
    here->addParameter(&ext, "EXT");

    struct Case {
        const char* label;
        // The pointers are borrowed from the locals below, which must outlive the table. The lists
        // built from it get clones.
        std::vector<std::pair<const char*, KData*>> entries;
        bool matches;
    };
    KDataString shape("SHAPE");
    KDataString lowerShape("shape");
    KDataString dir("/maps/data");
    // Stored under DRIVER, where this list has a string, so the name is found but the match fails
    // on the type.
    KDataInt one(1);
    const Case cases[] = {
        {"empty other", {}, true},
        {"subset", {{"DRIVER", &shape}}, true},
        {"all", {{"DIR", &dir}, {"DRIVER", &shape}}, true},
        {"value differs in case", {{"DRIVER", &lowerShape}}, false},
        {"name missing here", {{"LAYER", &shape}}, false},
        {"name differs in case", {{"driver", &shape}}, false},
        {"type differs", {{"DRIVER", &one}}, false},
    };
    for (const Case& c : cases) {
        KRef<KParameters> other(new KParameters);
        for (const auto& [name, value] : c.entries) other->addParameter(value, name);
        // The argument is the list whose entries are required. Swapping the two would make the
        // "subset" case fail, as DIR and EXT would be missing on the other side.
        EXPECT_EQ(here->matches(other.get()), c.matches) << c.label;
    }
}

}  // namespace
