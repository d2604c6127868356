// Grids named by coordinate-system texts: only bare names of grids
// installed with PROJ stay; every other grid takes its datum shift out of
// the text.

#include "crs/proj_grids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kNad27 =
    R"(GEOGCRS["NAD27",DATUM["North American Datum 1927",ELLIPSOID["Clarke 1866",6378206.4,)"
    R"(294.978698213898,LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",)"
    R"(0.0174532925199433]],CS[ellipsoidal,2],AXIS["latitude",north,ORDER[1],ANGLEUNIT[)"
    R"("degree",0.0174532925199433]],AXIS["longitude",east,ORDER[2],ANGLEUNIT["degree",)"
    R"(0.0174532925199433]]])";

std::string bound(const std::string& grid) {
    return "BOUNDCRS[SOURCECRS[" + kNad27 + R"(],TARGETCRS[)" + kNad27 +
           R"(],ABRIDGEDTRANSFORMATION["t",METHOD["NTv2"],PARAMETERFILE["f",")" + grid + "\"]]]";
}

const std::string kWkt1 =
    R"(GEOGCS["NAD27",DATUM["D",SPHEROID["Clarke 1866",6378206.4,294.978698213898]],)"
    R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433])";

TEST(ProjGrids, OnlyInstalledGridsByTheirBareNamesStay) {
    const struct {
        std::string text;
        std::string kept;  // the text answered
        std::vector<std::string> refused;
    } cases[] = {
        // ntf_r93.gsb comes with PROJ's data.
        {bound("ntf_r93.gsb"), bound("ntf_r93.gsb"), {}},
        {bound("/usr/share/proj/ntf_r93.gsb"), kNad27, {"/usr/share/proj/ntf_r93.gsb"}},
        {bound("../ntf_r93.gsb"), kNad27, {"../ntf_r93.gsb"}},
        {bound("no_such_grid.gsb"), kNad27, {"no_such_grid.gsb"}},
        {kWkt1 + R"(,EXTENSION["PROJ4_GRIDS","@null,/tmp/x.gsb"]])", kWkt1 + "]", {"/tmp/x.gsb"}},
        {kWkt1 + R"(,EXTENSION["PROJ4","+proj=longlat +nadgrids=@null +wktext"]])",
         kWkt1 + R"(,EXTENSION["PROJ4","+proj=longlat +nadgrids=@null +wktext"]])",
         {}},
        {kWkt1 + R"(,EXTENSION["PROJ4","+proj=longlat +init=/tmp/x:1"]])", kWkt1 + "]",
         {"/tmp/x"}},
        // Brackets that do not close, around a grid: nothing is kept.
        {R"(GEOGCS["x",EXTENSION["PROJ4_GRIDS","/tmp/x.gsb"])", "", {}},
        {kWkt1 + "]", kWkt1 + "]", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> refused;
        EXPECT_EQ(KWithoutUnusableGrids(c.text, refused), c.kept) << c.text;
        EXPECT_EQ(refused, c.refused) << c.text;
    }
}

}  // namespace
