#pragma once
// CMapGeneralPage ("General"): whether labels dodge each other, and the
// view rotation in whole degrees.
//
// The rotation is shown truncated toward zero; the edit takes digits only,
// so a new rotation is a whole number from 0 up. A rotation is written only
// when the number differs from the one shown: a rotation of 12.7 stays 12.7
// while its "12" is not edited, and a negative one read from a map document
// keeps its sign.

#include "map_properties/map_property_page.h"

class QCheckBox;
class QLineEdit;

class CMapGeneralPage : public CMapPropertyPage {
    Q_OBJECT

public:
    CMapGeneralPage(CCorvaneView* view, QWidget* parent);
    void Apply(bool& redraw) override;

    QCheckBox* dodgeBox() const { return m_dodge; }
    QLineEdit* rotationEdit() const { return m_rotation; }

private:
    QCheckBox* m_dodge;
    QLineEdit* m_rotation;
};

// The rotation as the page shows it: truncated toward zero, with its sign.
QString ShownRotation(double rotation);
