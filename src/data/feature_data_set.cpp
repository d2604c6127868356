/*
 * Defaults for sets without attribute indexes: none is dropped, found or built.
 */
#include "data/feature_data_set.h"

void KFeatureDataSet::dropIndexes() {}

int KFeatureDataSet::hasIndex(const char*) const {
    return 0;
}

int KFeatureDataSet::createIndex(const char*, const KIndexProgress&) {
    return 0;
}
