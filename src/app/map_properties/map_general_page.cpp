/*
 * Shows the view's label dodging and rotation, and writes them back when the dialog calls Apply.
 * The constructor fills the widgets from the map control and its paint environment; Apply compares
 * the widgets with the control's current values and writes only what differs. The redraw flag is
 * only ever raised here, so a request made by another page survives.
 */
#include "map_properties/map_general_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <cmath>

#include "map/map_control_qt.h"
#include "map/paint_env.h"
#include "shell/corvane_view.h"

namespace {

// The whole number the edit holds; an empty text (or a lone sign left of a
// shown negative rotation) reads as 0.
double typedRotation(const QString& text) {
    // Digits too many for a qlonglong fail the conversion as well and read as 0.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? double(value) : 0.0;
}

}  // namespace

QString ShownRotation(double rotation) {
    // Infinity and NaN have no whole number to show. For the rest, -12.7 gives "-12", and the 'f'
    // format keeps large values out of exponent notation.
    if (!std::isfinite(rotation)) return QStringLiteral("0");
    return QString::number(std::trunc(rotation), 'f', 0);
}

CMapGeneralPage::CMapGeneralPage(CCorvaneView* view, QWidget* parent)
    : CMapPropertyPage(view, parent),
      m_dodge(new QCheckBox(tr("Dodge Labels"), this)),
      m_rotation(new QLineEdit(this)) {
    setObjectName(QStringLiteral("CMapGeneralPage"));
    m_dodge->setObjectName(QStringLiteral("check1043"));
    m_rotation->setObjectName(QStringLiteral("edit1007"));
    m_rotation->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_rotation));

    KMapControl_qt* control = m_view->control();
    // Without a paint environment the box starts unchecked, and Apply then ignores it.
    m_dodge->setChecked(control->getPaintEnv() && control->getPaintEnv()->m_dodgelabel != 0);
    // setText does not pass the validator: a negative rotation shows its sign.
    m_rotation->setText(ShownRotation(control->m_rotation));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_dodge, 0, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Rotation:"), this), 1, 0);
    layout->addWidget(m_rotation, 1, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(2, 1);
}

void CMapGeneralPage::Apply(bool& redraw) {
    KMapControl_qt* control = m_view->control();
    if (KPaintEnv* env = control->getPaintEnv()) {
        const int checked = m_dodge->isChecked() ? 1 : 0;
        // Both sides are reduced to 0 or 1, so a stored flag of 2 counts as checked and is not
        // rewritten.
        if (checked != (env->m_dodgelabel != 0 ? 1 : 0)) {
            env->setDodgeLabel(checked);
            redraw = true;
        }
    }
    const double typed = typedRotation(m_rotation->text());
    // This must match what ShownRotation displays, or an untouched edit would look changed. A
    // non-finite rotation counts as 0 in both places and so stays as it is until another number is
    // typed.
    const double shown = std::isfinite(control->m_rotation) ? std::trunc(control->m_rotation) : 0.0;
    if (typed != shown) {
        control->m_rotation = typed;
        redraw = true;
    }
}
