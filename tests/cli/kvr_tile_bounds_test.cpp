// A KVR file whose tiles are larger than the format allows (a sparse file
// declaring one tile of 26000 x 26000 pixels) is refused at open, before a
// tile is read into memory.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

void putInt32(int descriptor, off_t offset, std::int32_t value) {
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    ASSERT_EQ(::pwrite(descriptor, bytes, 4, offset), 4);
}

TEST(KvrTileBounds, ATileLargerThanTheFormatAllowsIsRefusedAtOpen) {
    const fs::path folder =
        fs::temp_directory_path() / ("corvane-kvr-tile-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(runCli({"kvr", "build", "--tile", "8", "--levels", "1",
                      std::string(CORVANE_TEST_DATA) + "/raster/geomatrix.tif", "huge.kvr"},
                     folder.string())
                  .status,
              0);
    // One level of one tile of 26000 x 26000 pixels, the file grown (sparse)
    // to hold it: the header's tile sides, tile bytes and level table.
    constexpr std::int32_t kSide = 26000;
    constexpr std::int64_t kTileBytes = std::int64_t{kSide} * kSide * 3;
    const int descriptor = ::open((folder / "huge.kvr").c_str(), O_RDWR);
    ASSERT_GE(descriptor, 0);
    putInt32(descriptor, 64, kSide);
    putInt32(descriptor, 68, kSide);
    putInt32(descriptor, 72, 1);
    putInt32(descriptor, 88, static_cast<std::int32_t>(kTileBytes));
    putInt32(descriptor, 96, 1);
    putInt32(descriptor, 100, 1);
    ASSERT_EQ(::ftruncate(descriptor, 104 + kTileBytes), 0);
    ::close(descriptor);

    for (const char* command : {"info", "render"}) {
        std::vector<std::string> arguments{command, "huge.kvr"};
        if (std::string(command) == "render") arguments.insert(arguments.end(), {"-o", "out.png"});
        const CliResult result = runCli(arguments, folder.string());
        EXPECT_NE(result.status, 0) << command;
        EXPECT_NE(result.err.find("huge.kvr: tiles of 26000 x 26000 pixels; a KVR tile has at "
                                  "most 4096 pixels a side"),
                  std::string::npos)
            << result.err;
    }
    EXPECT_FALSE(fs::exists(folder / "out.png"));
    fs::remove_all(folder);
}

}  // namespace
