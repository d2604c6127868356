#pragma once
// Opening a data file exactly as the desktop program's Add Data does: the
// driver is chosen by the file's extension, "DIR" is the file's folder and
// the data set is named after the file without its extension; the source
// comes from the driver registry, so every registered driver opens its
// files here.

#include <string>

class KDataSet;

struct KOpenedDataFile {
    // The driver's name ("SHAPE", "OGR", ...).
    std::string driver;
    // Kept by its data source, which its driver keeps.
    KDataSet* dataSet = nullptr;
};

// Registers the built-in drivers (once), then opens the file. On failure
// the answer has no data set and error says why.
KOpenedDataFile openDataFile(const std::string& path, std::string& error);
