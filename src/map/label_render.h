#pragma once
// Label renders: the label settings of one feature geometry kind. Every
// feature layer holds one of each; the line label render carries the line
// label style and the link-same flag.

#include "kcp/kobject.h"

// Kinds answered by getType.
enum KLabelRenderType { KLRT_Point = 1, KLRT_Line = 2, KLRT_Polygon = 3 };

// Line label styles (document values "NORMAL", "ALONG", "CHARALONG").
enum KLineLabelStyle { KLLS_Normal = 0, KLLS_Along = 1, KLLS_CharAlong = 2 };

class KLabelRender : public KObject {
public:
    ~KLabelRender() override = default;
    virtual int getType() const = 0;

protected:
    explicit KLabelRender(const char* className) : KObject(className) {}
};

class KPointLabelRender : public KLabelRender {
public:
    KPointLabelRender() : KLabelRender("KPointLabelRender") {}
    int getType() const override { return KLRT_Point; }
};

class KLineLabelRender : public KLabelRender {
public:
    KLineLabelRender() : KLabelRender("KLineLabelRender") {}
    int getType() const override { return KLRT_Line; }

    int m_style = KLLS_Normal;
    // When set, lines with the same label text that meet end to end are
    // joined and labelled once.
    int m_linksame = 0;
};

class KPolygonLabelRender : public KLabelRender {
public:
    KPolygonLabelRender() : KLabelRender("KPolygonLabelRender") {}
    int getType() const override { return KLRT_Polygon; }
};
