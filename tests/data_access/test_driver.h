#pragma once
// A small driver for the framework tests. Its sources open any non-empty
// name as a new data set the first time and answer the same set afterwards;
// an empty name cannot be opened. Live objects are counted so that tests can
// see when the holder rule deletes them.

#include <string>

#include "data/driver.h"
#include "data/raster_data_set.h"
#include "data/raster_data_source.h"

class KTestDataSet : public KRasterDataSet {
public:
    KTestDataSet(KDataSource* source, const char* name)
        : KRasterDataSet("KTestDataSet", source, name) {
        ++s_alive;
    }
    ~KTestDataSet() override { --s_alive; }

    KLayer* createLayer() override { return nullptr; }
    int getWidth() const override { return 1; }
    int getHeight() const override { return 1; }
    int getBandCount() const override { return 1; }
    KRect getEnvelope() const override { return KRect(0, 1, 1, 0); }

    static inline int s_alive = 0;
};

class KTestDataSource : public KRasterDataSource {
public:
    explicit KTestDataSource(KParameters* parameters)
        : KRasterDataSource("KTestDataSource", parameters) {
        ++s_alive;
    }
    ~KTestDataSource() override { --s_alive; }

    KDataSet* openDataSet(const char* name) override {
        if (KDataSet* open = findDataSet(name)) return open;
        if (!name || !*name) return nullptr;
        KRef<KDataSet> dataSet(new KTestDataSet(this, name));
        addDataSet(dataSet.get());
        return dataSet.get();
    }

    static inline int s_alive = 0;
};

class KTestDriver : public KDriver {
public:
    explicit KTestDriver(std::string name) : m_name(std::move(name)) {}

    const char* getName() const override { return m_name.c_str(); }

protected:
    KDataSource* newDataSource(KParameters* parameters) override {
        return new KTestDataSource(parameters);
    }

private:
    std::string m_name;
};
