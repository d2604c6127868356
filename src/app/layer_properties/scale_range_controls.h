#pragma once
// The scale-range controls the general and label pages share: the current
// scale of the map (for reference), the choice between "all scales" and a
// range, and the two bounds. The bounds are read as doubles, the precision
// the layer and the map document keep.

#include <QString>
#include <QWidget>
#include <optional>

class QLineEdit;
class QRadioButton;

class CScaleRangeControls : public QWidget {
    Q_OBJECT

public:
    // allScales and limited are the texts of the two radio buttons.
    CScaleRangeControls(const QString& allScales, const QString& limited,
                        QWidget* parent = nullptr);

    // Shows the map's scale and the range (a bound above 0 chooses the range).
    void load(double mapScale, double scaleMin, double scaleMax);
    // Writes the chosen range into the two bounds. "All scales" makes both 0;
    // a range is taken only when both texts read as numbers and one differs.
    // True when the bounds were written (the map must be redrawn).
    bool apply(double& scaleMin, double& scaleMax) const;
    // Whether the choice or a bound differs from what load showed.
    bool isEdited() const;

private:
    void updateReadOnly();

    QLineEdit* m_currentScale;
    QRadioButton* m_allScales;
    QRadioButton* m_limited;
    QLineEdit* m_minimum;
    QLineEdit* m_maximum;
    // What load showed.
    bool m_loadedAllScales = true;
    QString m_loadedMinimum;
    QString m_loadedMaximum;
};

// A scale typed by the user, read as "%f" reads it: leading blanks and the
// longest number at the start; none when no finite number starts the text.
std::optional<double> ReadScaleText(const QString& text);
// A scale as the pages show it ("%f").
QString FormatScale(double scale);
