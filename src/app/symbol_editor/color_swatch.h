#pragma once
// CColorSwatch: a 100 x 20 picture of a colour that opens the colour chooser
// when clicked, and EditColor, the colour edit every page of the editor uses.

#include <QImage>
#include <QLabel>
#include <cstdint>

// Opens the colour chooser on the colour's red, green and blue. On OK those
// three bytes take the chosen values and the alpha byte stays as it was.
// Answers whether the colour changed hands (OK).
bool EditColor(QWidget* parent, std::uint32_t* color);

class CColorSwatch : public QLabel {
    Q_OBJECT

public:
    CColorSwatch(const QString& objectName, QWidget* parent);

    // Draws the colour as a filled box outlined in black; a colour whose
    // alpha is 0 fills nothing, as such a brush does on the map.
    void showColor(std::uint32_t color);
    const QImage& image() const { return m_image; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_image;
};
