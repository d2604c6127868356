// corvane-cli ksp build IN OUT.ksp [--levels L] [--ext ksp|gsf]: converts
// any vector data the engine reads (opened as Add Data opens it) into a KSP
// file set: the geometry file (OUT.ksp or OUT.gsf), its record index
// (OUT.kpi), the attribute table (OUT.kdb) and the projection file
// (OUT.prj), with the records grouped into the blocks of a quadtree of L
// levels. What was written is read back through the KSP driver and
// summed up.

#include <iostream>
#include <memory>
#include <string>

#include "cli_command.h"
#include "data/feature_data_set.h"
#include "data/ksp/ksp_writer.h"
#include "document/open_data_file.h"
#include "engine_messages.h"
#include "output_target.h"

namespace {

struct KspBuildOptions {
    std::string input;
    std::string output;
    int levels = 4;
    // Empty: taken from OUT's extension, else "ksp".
    std::string extension;
};

// OUT without a "ksp" or "gsf" extension, and the extension to write.
void splitOutput(const KspBuildOptions& options, std::string& base, std::string& extension) {
    base = options.output;
    std::string given;
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && base.find('/', dot) == std::string::npos) {
        given = base.substr(dot + 1);
        if (given == "ksp" || given == "gsf") {
            base.erase(dot);
        } else {
            given.clear();
        }
    }
    extension = !options.extension.empty() ? options.extension : !given.empty() ? given : "ksp";
}

// What was written, read back as Add Data would open it.
void printSet(const std::string& path) {
    std::string error;
    const KOpenedDataFile opened = openDataFile(path, error);
    const auto* dataSet = dynamic_cast<const KFeatureDataSet*>(opened.dataSet);
    if (!dataSet) {
        std::cerr << "corvane-cli ksp build: " << path << " does not read back: " << error << "\n";
        return;
    }
    const KRect extent = dataSet->getEnvelope();
    std::cout << path << ": " << dataSet->getFeatureCount() << " record(s), "
              << dataSet->getFieldCount() << " field(s), extent " << extent.m_left << ' '
              << extent.m_bottom << ' ' << extent.m_right << ' ' << extent.m_top << "\n";
}

// Why the file set may not be written; empty when it may. The projection
// file may be the input's own: the set's is a copy of it.
std::string refusedOutputSet(const std::string& input, const std::string& base,
                             const std::string& extension) {
    const std::vector<std::string> inputs = dataFilesOf(input);
    std::vector<std::string> withoutProjection;
    for (const std::string& file : inputs) {
        const std::size_t dot = file.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
        if (ext != "prj" && ext != "PRJ") withoutProjection.push_back(file);
    }
    for (const std::string& ext : {extension, std::string("kpi"), std::string("kdb")}) {
        const std::string refusal = refusedOutput(base + "." + ext, inputs);
        if (!refusal.empty()) return refusal;
    }
    return refusedOutput(base + ".prj", withoutProjection);
}

// The input's own projection file, which the set gets a copy of; empty
// when it has none.
std::string projectionFileOf(const std::string& input) {
    for (const std::string& file : dataFilesOf(input)) {
        if (file.size() > 4 && (file.ends_with(".prj") || file.ends_with(".PRJ"))) return file;
    }
    return std::string();
}

int runKspBuild(const KspBuildOptions& options) {
    std::string error;
    const KOpenedDataFile opened = openDataFile(options.input, error);
    auto* source = dynamic_cast<KFeatureDataSet*>(opened.dataSet);
    if (!source) {
        std::cerr << "corvane-cli ksp build: cannot open " << options.input << ": "
                  << (opened.dataSet ? "it holds no vector data" : error) << "\n";
        return kCommandFailed;
    }
    std::string base, extension;
    splitOutput(options, base, extension);
    const std::string refusal = refusedOutputSet(options.input, base, extension);
    if (!refusal.empty()) {
        std::cerr << "corvane-cli ksp build: " << refusal << "\n";
        return kCommandFailed;
    }
    if (!KSPWriteDataSet(
            source, base,
            KKspWriteOptions{options.levels, extension, projectionFileOf(options.input)})) {
        std::cerr << "corvane-cli ksp build: cannot write " << base << "." << extension
                  << reasonSuffix() << "\n";
        return kCommandFailed;
    }
    printSet(base + "." + extension);
    return 0;
}

}  // namespace

void addKspCommand(CLI::App& program, int& status) {
    auto options = std::make_shared<KspBuildOptions>();
    CLI::App* ksp = program.add_subcommand("ksp", "KSP vector files");
    ksp->require_subcommand(1);
    CLI::App* build = ksp->add_subcommand("build", "convert vector data into a KSP file set");
    build->add_option("IN", options->input, "vector data (shp, ksp, gsf, tab, dxf)")->required();
    build->add_option("OUT", options->output, "the geometry file to write (OUT.ksp or OUT.gsf)")
        ->required();
    build->add_option("--levels", options->levels, "levels of the block quadtree (default 4)")
        ->check(CLI::Range(1, 12));
    build
        ->add_option("--ext", options->extension,
                     "extension of the geometry file (default: OUT's, else ksp)")
        ->check(CLI::IsMember({"ksp", "gsf"}));
    build->callback([options, &status] { status = runKspBuild(*options); });
}
