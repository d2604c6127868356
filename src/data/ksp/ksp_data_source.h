#pragma once
// KKspDataSource: a folder of KSP data sets. Its parameters are "DIR", the
// folder, and "KSPEXT", the extension of the geometry files ("ksp" or "gsf";
// "ksp" when absent or not a string).
//
// KSP data are read-only: the source never enters edit mode, and it creates
// and deletes no data set (the base answers).

#include <string>

#include "data/feature_data_source.h"

class KKspDataSource : public KFeatureDataSource {
public:
    // Holds the parameters; nothing is opened yet.
    explicit KKspDataSource(KParameters* parameters);

    // Opens the name's geometry file, record index (.kpi) and table (.kdb,
    // else .DBF) anew on every call, with the optional .prj and attribute
    // index (.kai, else .KAI), and adds the new set to the list. None when "DIR" is not a string or a file is
    // missing or malformed; the list is then unchanged.
    KDataSet* openDataSet(const char* name) override;

private:
    std::string geometryExtension() const;
};
