/*
 * Keeps a list of named in-memory sets. Opening searches the list by exact, case-sensitive name
 * and adds a set only when the search fails, so opening a name twice gives the same object.
 * Closing and deleting both release sets through the base class's closeDataSet, and deleting then
 * also removes a file under the DIR parameter.
 */
#include "data/oog/oog_data_source.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/oog/oog_data_set.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_path.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"

namespace {

const char* const kOpenTag = "KOOGDataSource::openDataSet";
const char* const kCloseTag = "KOOGDataSource::closeDataSet";
const char* const kCreateTag = "KOOGDataSource::createDataSet";
const char* const kDeleteTag = "deleteDataSet";
const char* const kDestroyTag = "KOOGDataSource::~KOOGDataSource";

// The entry of the first set of that name, -1 when none is open.
int firstEntryNamed(const KDataSource& source, const char* name) {
    for (int i = 0; i < source.getDataSetCount(); ++i) {
        const KDataSet* dataSet = source.getDataSetAt(i);
        // Closing a set empties its entry and the list keeps its length, so null entries must be
        // skipped.
        if (dataSet && std::strcmp(dataSet->getName(), name) == 0) return i;
    }
    return -1;
}

// Only a plain file name keeps the deletion inside DIR.
bool isPlainName(const char* name) {
    // "roads" passes; "../roads" and "a/b" do not, and neither does "a..b", since two dots are
    // refused anywhere in the name.
    return std::strpbrk(name, "/\\") == nullptr && std::strstr(name, "..") == nullptr;
}

// DIR/name.oog (KCPJoinPath).
std::string dataSetFile(const std::string& folder, const char* name) {
    return KCPJoinPath(folder, name) + ".oog";
}

}  // namespace

KOOGDataSource::KOOGDataSource(KParameters* parameters)
    : KFeatureDataSource("KOOGDataSource", parameters) {}

KOOGDataSource::~KOOGDataSource() {
    KCPDebug(kDestroyTag, "begin");
}

KDataSet* KOOGDataSource::openDataSet(const char* name) {
    KCPDebug(kOpenTag, "begin");
    if (!name) return nullptr;
    const int entry = firstEntryNamed(*this, name);
    if (entry >= 0) {
        KCPDebug(kOpenTag, "dataset = %d", entry);
        return getDataSetAt(entry);
    }
    KRef<KDataSet> dataSet(new KOOGDataSet(this, name));
    addDataSet(dataSet.get());
    KCPDebug(kOpenTag, "ok");
    // The pointer is returned without detach: the list's reference keeps the set alive after the
    // local KRef lets go.
    return dataSet.get();
}

void KOOGDataSource::closeDataSet(const char* name) {
    KCPDebug(kCloseTag, "begin");
    if (name) {
        // The search starts again after each close and ends only because closing empties the entry
        // found. With the name at entries 0 and 2, it finds 0, then 2, then -1.
        for (int entry = firstEntryNamed(*this, name); entry >= 0;
             entry = firstEntryNamed(*this, name)) {
            KFeatureDataSource::closeDataSet(name);
            KCPDebug(kCloseTag, "i=%d", entry);
        }
    }
    KCPDebug(kCloseTag, "ok");
}

int KOOGDataSource::deleteDataSet(const char* name) {
    if (!name) return 0;
    KCPDebug(kDeleteTag, "begin %s m_datasetcount=%d", name, getDataSetCount());
    if (!isPlainName(name)) {
        KCPDebug(kDeleteTag, "refused %s", name);
        return 0;
    }
    bool found = false;
    for (int i = 0; i < getDataSetCount() && !found; ++i) {
        if (const KDataSet* dataSet = getDataSetAt(i)) {
            KCPDebug(kDeleteTag, "%i = %s ", i, dataSet->getName());
            found = std::strcmp(dataSet->getName(), name) == 0;
        }
    }
    if (!found) return 0;
    KFeatureDataSource::closeDataSet(name);

    const KData* folder = getParameters() ? getParameters()->findParameter("DIR") : nullptr;
    // The set is already closed here, so the answer is 1 even when there is no folder to delete
    // from.
    if (!folder || folder->getType() != KDT_String) return 1;
    const char* folderText = static_cast<const KDataString*>(folder)->getValue();
    const std::string path = dataSetFile(folderText ? folderText : "", name);
    // A failed removal is only traced: sets are made in memory, so one may well have no file.
    const int result = std::remove(path.c_str());
    KCPDebug(kDeleteTag, "%s,%d", path.c_str(), result);
    return 1;
}

int KOOGDataSource::createDataSet(const KParameters*) {
    KCPDebug(kCreateTag, "begin");
    return 1;
}

int KOOGDataSource::beginEdit() {
    return 1;
}

int KOOGDataSource::endEdit(bool) {
    return 1;
}

int KOOGDataSource::isEditing() const {
    return 1;
}
