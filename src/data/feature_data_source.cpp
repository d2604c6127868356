/*
 * Edit-mode answers for a vector source that cannot be edited: beginEdit refuses, and the other
 * edit calls do nothing or report 0, so callers can make them on a source without edit support.
 */
#include "data/feature_data_source.h"

KFeatureDataSource::KFeatureDataSource(const char* className, KParameters* parameters)
    : KDataSource(className, parameters) {}

int KFeatureDataSource::getType() const {
    return 1;
}

int KFeatureDataSource::beginEdit() {
    return 0;
}

void KFeatureDataSource::saveEdit() {}

int KFeatureDataSource::endEdit(bool) {
    return 0;
}

int KFeatureDataSource::isEditing() const {
    return 0;
}

void KFeatureDataSource::startEditOperation() {}

void KFeatureDataSource::stopEditOperation() {}

int KFeatureDataSource::undo() {
    return 0;
}

int KFeatureDataSource::redo() {
    return 0;
}

int KFeatureDataSource::getCurrentOperation() const {
    return 0;
}
