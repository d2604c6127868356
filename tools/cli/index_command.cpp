// corvane-cli index build PATH FIELD...: builds an attribute index of each
// field into the data set's index file (.kai) through the data set itself,
// as the layer properties dialog does.
// corvane-cli index list PATH [--json]: the fields the data set's index
// file holds indexes for, in the order they were built.
// corvane-cli index spatial PATH: writes the quadtree spatial index (.qix)
// of a shapefile beside it, in the layout GDAL and MapServer read.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_command.h"
#include "data/feature_data_set.h"
#include "data/index/attribute_index.h"
#include "data/index/data_set_index.h"
#include "data/ksp/ksp_data_set.h"
#include "data/shape/shape_data_set.h"
#include "data/shapefile/shape_file.h"
#include "data/shapefile/shape_quadtree.h"
#include "document/open_data_file.h"
#include "engine_messages.h"
#include "kcp/kcp_path.h"
#include "kcp/kcp_text.h"
#include "output_target.h"

using json = nlohmann::ordered_json;

namespace {

// One set of options serves all three subcommands: fields is filled only by build and json only by
// list.
struct IndexOptions {
    std::string path;
    std::vector<std::string> fields;
    bool json = false;
};

// Returns null when the file cannot be opened or holds no features, and has then already printed
// why, so callers just return kCommandFailed. The command name serves only for the message.
KFeatureDataSet* openFeatureDataSet(const char* command, const std::string& path) {
    std::string error;
    const KOpenedDataFile opened = openDataFile(path, error);
    if (!opened.dataSet) {
        std::cerr << "corvane-cli index " << command << ": cannot open " << path << ": " << error
                  << "\n";
        return nullptr;
    }
    auto* features = dynamic_cast<KFeatureDataSet*>(opened.dataSet);
    if (!features) {
        std::cerr << "corvane-cli index " << command << ": " << path
                  << " holds no features to index\n";
    }
    return features;
}

// A field that fails does not stop the others, but the exit status remembers it: with fields A, a
// misspelt name and B, both A and B are indexed and the status is kCommandFailed.
int runBuild(const IndexOptions& options) {
    KFeatureDataSet* dataSet = openFeatureDataSet("build", options.path);
    if (!dataSet) return kCommandFailed;
    int status = 0;
    for (const std::string& field : options.fields) {
        // Arguments arrive in UTF-8; the engine names fields in its own encoding.
        const std::string name = KCPUTF8ToAnsi(field.c_str());
        if (dataSet->createIndex(name.c_str())) {
            std::cout << "Indexed " << field << "\n";
            continue;
        }
        status = kCommandFailed;
        // The cause is looked up only after createIndex has failed. The order matters: a name that
        // is no field is reported as such first, then an index that already exists, and only what
        // remains is put down to the engine, with its kept failures as the reason.
        if (dataSet->getFieldIndex(name.c_str()) < 0) {
            std::cerr << "corvane-cli index build: no field " << field << " in " << options.path
                      << "\n";
        } else if (dataSet->hasIndex(name.c_str())) {
            std::cerr << "corvane-cli index build: " << field << " already has an index\n";
        } else {
            std::cerr << "corvane-cli index build: cannot index " << field << " of " << options.path
                      << reasonSuffix() << "\n";
        }
    }
    return status;
}

// The index file kept beside the data set, when its driver keeps one.
KDataSetIndex* attributeIndexOf(KFeatureDataSet* dataSet) {
    if (auto* shape = dynamic_cast<KShapeDataSet*>(dataSet)) return &shape->getAttributeIndex();
    if (auto* ksp = dynamic_cast<KKspDataSet*>(dataSet)) return &ksp->getAttributeIndex();
    return nullptr;
}

const char* stateName(KIndexFileState state) {
    switch (state) {
        case KIndexFileState::Usable:
            return "usable";
        case KIndexFileState::Stale:
            return "stale";
        case KIndexFileState::Unrecorded:
            return "unrecorded";
        case KIndexFileState::Damaged:
            return "damaged";
        case KIndexFileState::Disagrees:
            return "disagrees";
        // Missing comes here, along with any state that has no case of its own.
        default:
            return "missing";
    }
}

// The index file named as the data file was: its name with the index
// file's extension.
std::string shownIndexPath(const std::string& dataPath, const std::string& indexPath) {
    const std::size_t slash = dataPath.rfind('/');
    const std::size_t dot = dataPath.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = hasExtension ? dataPath.substr(0, dot) : dataPath;
    return base + indexPath.substr(indexPath.rfind('.'));
}

// Every index is walked, so that damage anywhere in the file is told here
// rather than met by a later query.
int runList(const IndexOptions& options) {
    KFeatureDataSet* dataSet = openFeatureDataSet("list", options.path);
    if (!dataSet) return kCommandFailed;
    KDataSetIndex* index = attributeIndexOf(dataSet);
    // A data set without an index of this kind counts as Missing. So present implies that index is
    // not null, and each later use of index depends on that check.
    const KIndexFileState state =
        index ? index->checkEveryIndex(dataSet->getFeatureCount()) : KIndexFileState::Missing;
    const bool present = state != KIndexFileState::Missing;
    const std::string shownPath = present ? shownIndexPath(options.path, index->getPath()) : "";
    std::vector<std::string> names;
    if (present) {
        for (const std::string& name : index->listIndexes())
            names.push_back(KCPAnsiToUTF8(name.c_str()));
    }
    if (options.json) {
        // Without an index file the object still has both keys, index_file as null and indexes as
        // an empty list; state and problem are added only when there is a file.
        json list = {{"index_file", present ? json(shownPath) : json(nullptr)}, {"indexes", names}};
        if (present) {
            list["state"] = stateName(state);
            list["problem"] = index->describeProblem();
        }
        // The path comes from the command line and need not be valid UTF-8. With the replace
        // handler bad bytes become replacement characters, where the default would throw. The
        // indent of -1 keeps the object on one line.
        std::cout << list.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        // Listing succeeds even when the index file is missing, stale or damaged: the state is the
        // answer asked for, not a failure of the command.
        return 0;
    }
    if (!present) {
        std::cout << "No index file\n";
        return 0;
    }
    std::cout << "Index file: " << shownPath << "\n";
    if (state != KIndexFileState::Usable)
        std::cout << "Not used: " << index->describeProblem() << "\n";
    std::cout << "Indexes (" << names.size() << "):\n";
    for (const std::string& name : names) std::cout << "  " << name << "\n";
    return 0;
}

// Compares without regard to case, so "ROADS.SHP" passes. A slash after the last dot means that
// the dot belongs to a folder, so "data.shp/roads" does not.
bool isShapefilePath(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && path.find('/', dot) == std::string::npos &&
           KCPLowerAscii(path.substr(dot)) == ".shp";
}

int runSpatial(const IndexOptions& options) {
    const char* const prefix = "corvane-cli index spatial: ";
    if (!isShapefilePath(options.path)) {
        std::cerr << prefix << options.path << ": only shapefiles (.shp) get a spatial index\n";
        return kCommandFailed;
    }
    // Read-only is enough, as the shapefile is only read here and the tree goes to a file of its
    // own.
    const SHPInfoPtr shp(SHPOpen(options.path, ShapefileAccess::ReadOnly));
    if (!shp) {
        std::cerr << prefix << "cannot open " << options.path << "\n";
        return kCommandFailed;
    }
    const std::string target = KShapeQuadTreePath(options.path);
    // The target is checked against the files of the data set before anything is built or written.
    // An empty answer means that writing may go on; otherwise the text is the reason to print.
    const std::string refused = refusedOutput(target, dataFilesOf(options.path));
    if (!refused.empty()) {
        std::cerr << prefix << refused << "\n";
        return kCommandFailed;
    }
    const std::unique_ptr<KShapeQuadTree> tree = KShapeQuadTree::build(*shp);
    // A tree that could not be built and one that could not be written end in the same message.
    if (!tree || !KWriteShapeQuadTree(*tree, target)) {
        std::cerr << prefix << "cannot write " << target << "\n";
        return kCommandFailed;
    }
    std::cout << "Spatial index " << target << " of " << shp->record_count << " record(s)\n";
    return 0;
}

}  // namespace

// The callbacks run during parsing, after this function has returned. Each therefore holds the
// options through a shared_ptr copied into it, while status is held by reference and must outlive
// the parse.
void addIndexCommand(CLI::App& program, int& status) {
    auto options = std::make_shared<IndexOptions>();
    CLI::App* command =
        program.add_subcommand("index", "build and list attribute indexes, write spatial indexes");
    // Exactly one subcommand is required, so the three can share one options object without one
    // filling in values for another.
    command->require_subcommand(1);

    CLI::App* build = command->add_subcommand("build", "index fields of a data file");
    addDataFileArgument(*build, options->path);
    // Positional arguments are filled in the order they are added, so PATH has to come before
    // FIELD, which as a list takes the names that follow; at least one is required.
    build->add_option("FIELD", options->fields, "fields to index, named as the data set names them")
        ->required();
    build->callback([options, &status] { status = runBuild(*options); });

    CLI::App* list = command->add_subcommand("list", "list the indexed fields of a data file");
    addDataFileArgument(*list, options->path);
    addJsonFlag(*list, options->json);
    list->callback([options, &status] { status = runList(*options); });

    CLI::App* spatial =
        command->add_subcommand("spatial", "write the spatial index (.qix) of a shapefile");
    addDataFileArgument(*spatial, options->path);
    spatial->callback([options, &status] { status = runSpatial(*options); });
}
