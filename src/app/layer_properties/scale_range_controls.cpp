/*
 * Shows a scale range as two radio buttons with two text bounds and reads it back. load fills the
 * controls and remembers what it showed; isEdited compares the controls with that memory, and
 * apply parses the texts through ReadScaleText and changes the caller's bounds. updateReadOnly
 * locks the bounds while "all scales" is chosen, so their texts survive switching back and forth.
 */
#include "layer_properties/scale_range_controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <charconv>
#include <cmath>

CScaleRangeControls::CScaleRangeControls(const QString& allScales, const QString& limited,
                                         QWidget* parent)
    : QWidget(parent),
      m_currentScale(new QLineEdit(this)),
      m_allScales(new QRadioButton(allScales, this)),
      m_limited(new QRadioButton(limited, this)),
      m_minimum(new QLineEdit(this)),
      m_maximum(new QLineEdit(this)) {
    m_currentScale->setObjectName(QStringLiteral("edit1034"));
    m_currentScale->setReadOnly(true);
    m_allScales->setObjectName(QStringLiteral("radio1009"));
    m_limited->setObjectName(QStringLiteral("radio1010"));
    m_minimum->setObjectName(QStringLiteral("edit1032"));
    m_maximum->setObjectName(QStringLiteral("edit1033"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(tr("Current Scale:"), this), 0, 0);
    grid->addWidget(m_currentScale, 0, 1);
    grid->addWidget(m_allScales, 1, 0, 1, 3);
    grid->addWidget(m_limited, 2, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Out beyond:"), this), 3, 0);
    grid->addWidget(m_minimum, 3, 1);
    grid->addWidget(new QLabel(tr("(minimum scale)"), this), 3, 2);
    grid->addWidget(new QLabel(tr("In beyond:"), this), 4, 0);
    grid->addWidget(m_maximum, 4, 1);
    grid->addWidget(new QLabel(tr("(maximum scale)"), this), 4, 2);

    connect(m_allScales, &QRadioButton::toggled, this, &CScaleRangeControls::updateReadOnly);
    connect(m_limited, &QRadioButton::toggled, this, &CScaleRangeControls::updateReadOnly);
}

void CScaleRangeControls::load(double mapScale, double scaleMin, double scaleMax) {
    m_currentScale->setText(FormatScale(mapScale));
    // One positive bound is enough: a range of 0 to 50000 selects the limited button and shows
    // 0.000000 and 50000.000000.
    if (scaleMin > 0 || scaleMax > 0) {
        m_limited->setChecked(true);
        m_minimum->setText(FormatScale(scaleMin));
        m_maximum->setText(FormatScale(scaleMax));
    } else {
        m_allScales->setChecked(true);
        m_minimum->setText(QStringLiteral("0.0"));
        m_maximum->setText(QStringLiteral("0.0"));
    }
    // toggled fires only when a button changes state, so loading the same choice again would not
    // reach the slot by itself.
    updateReadOnly();
    // The snapshot is taken from the controls after they are filled, so isEdited is false right
    // after load.
    m_loadedAllScales = m_allScales->isChecked();
    m_loadedMinimum = m_minimum->text();
    m_loadedMaximum = m_maximum->text();
}

bool CScaleRangeControls::isEdited() const {
    // Bounds are compared as text: 5000 typed over 5000.000000 counts as an edit, though apply
    // sees the same number and changes nothing.
    return m_allScales->isChecked() != m_loadedAllScales || m_minimum->text() != m_loadedMinimum ||
           m_maximum->text() != m_loadedMaximum;
}

void CScaleRangeControls::updateReadOnly() {
    const bool allScales = m_allScales->isChecked();
    m_minimum->setReadOnly(allScales);
    m_maximum->setReadOnly(allScales);
}

bool CScaleRangeControls::apply(double& scaleMin, double& scaleMax) const {
    // This branch answers true even if both bounds were 0 before.
    if (m_allScales->isChecked()) {
        scaleMin = 0.0;
        scaleMax = 0.0;
        return true;
    }
    if (m_minimum->text().isEmpty() || m_maximum->text().isEmpty()) return false;
    const std::optional<double> minimum = ReadScaleText(m_minimum->text());
    const std::optional<double> maximum = ReadScaleText(m_maximum->text());
    if (!minimum || !maximum) return false;
    // The arguments must hold the current range on entry, since they decide whether anything
    // changed.
    if (*minimum == scaleMin && *maximum == scaleMax) return false;
    scaleMin = *minimum;
    scaleMax = *maximum;
    return true;
}

std::optional<double> ReadScaleText(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    // from_chars takes a minus sign but not a plus sign.
    if (begin < end && *begin == '+') ++begin;
    double value = 0.0;
    // Parsing stops at the first character that does not fit and the rest is ignored: " +2500abc"
    // gives 2500. from_chars also accepts "inf" and "nan", which the isfinite test turns away.
    const std::from_chars_result read = std::from_chars(begin, end, value);
    if (read.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString FormatScale(double scale) {
    return QString::asprintf("%f", scale);
}
