#pragma once
// KFeatureRender: chooses the paint each feature of a feature layer is drawn
// with. Every feature layer holds exactly one render: a simple render (one
// paint for all) or a unique-value render (a paint per attribute value).

#include "kcp/kobject.h"

// Kinds answered by getType.
enum KFeatureRenderType { KFRT_Simple = 1, KFRT_Unique = 2 };

class KFeatureRender : public KObject {
public:
    ~KFeatureRender() override = default;
    virtual int getType() const = 0;

protected:
    explicit KFeatureRender(const char* className) : KObject(className) {}
};
