#pragma once
// KDataSource: a folder or store of data sets, opened by a driver.
//
// The source holds its own copy of the parameters it was opened with and
// every data set in its list. Closing a set empties its entry; the next set
// added takes the first empty entry, so the positions of the other sets never
// change.
//
// The list is released by this base class's destructor, after the derived
// source is gone: a data set's destructor must not call its source.

#include <vector>

#include "kcp/kobject.h"
#include "kcp/kref.h"

class KDataSet;
class KParameters;

class KDataSource : public KObject {
public:
    ~KDataSource() override;

    // The parameter list the source was opened with.
    virtual KParameters* getParameters() const;
    // 1 for feature sources, 2 for raster sources.
    virtual int getType() const = 0;
    // The data set of that name, kept in the list (the caller does not own
    // it); none when it cannot be opened, the list then being unchanged.
    virtual KDataSet* openDataSet(const char* name) = 0;
    // Takes the set of that name out of the list and releases it; a name not
    // in the list does nothing.
    virtual void closeDataSet(const char* name);
    // Deletes a data set where the driver supports it; 1 on success.
    virtual int deleteDataSet(const char* name);
    // Creates a data set; 1 on success.
    virtual int createDataSet(const KParameters* parameters);

    // Length of the data-set list, emptied entries included.
    int getDataSetCount() const;
    // The entry at that position; none when it is empty or out of range.
    KDataSet* getDataSetAt(int index) const;
    // The set in the list whose name equals the text exactly, or none.
    KDataSet* findDataSet(const char* name) const;

protected:
    // The source holds the parameter list it is given.
    KDataSource(const char* className, KParameters* parameters);

    // Puts the set into the first empty entry, else at the end, and holds it.
    // A set already in the list stays where it is.
    void addDataSet(KDataSet* dataSet);

private:
    int entryOf(const char* name) const;

    std::vector<KRef<KDataSet>> m_dataSets;
    KRef<KParameters> m_parameters;
};
