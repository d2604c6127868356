/*
 * Binds shared options to variables of the caller, which CLI11 fills during parsing, so they must
 * outlive it.
 */
#include "cli_command.h"

void addDataFileArgument(CLI::App& command, std::string& path) {
    command.add_option("PATH", path, "data file (shp, ksp, gsf, kvr, tif, img, png, tab, dxf)")
        ->required();
}

void addJsonFlag(CLI::App& command, bool& json) {
    command.add_flag("--json", json, "print one JSON object instead of text for people");
}
