#pragma once
// "Source": where the layer's data comes from (read only): its extent, the
// driver, folder and name of its data set, and its coordinate system; for
// a raster layer also its file, its size in pixels and its bands.

#include "layer_properties/layer_property_page.h"

class QLabel;
class QPlainTextEdit;

class CLayerSourcePage : public CLayerPropertyPage {
    Q_OBJECT

public:
    explicit CLayerSourcePage(QWidget* parent = nullptr);

    // The data source text as the page holds it, lines ended by "\r\n".
    const QString& sourceText() const { return m_sourceText; }

protected:
    void Load() override;

private:
    QString makeSourceText() const;
    // The raster's file, size and bands, each line ended by "\r\n".
    QString rasterLines() const;

    QLabel* m_top;
    QLabel* m_bottom;
    QLabel* m_left;
    QLabel* m_right;
    QPlainTextEdit* m_source;
    QString m_sourceText;
};
