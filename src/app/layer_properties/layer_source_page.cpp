/*
 * Fills a read-only page with the layer's extent and a text describing its data source. Load
 * formats the four bounds and calls makeSourceText, which joins the source's parameters, the extra
 * lines rasterLines gives for a raster layer, and the coordinate system. The text is kept with
 * "\r\n" line ends in m_sourceText, while the edit control gets a converted copy. Load needs a
 * layer that is not null, and SetLayer has to store it first.
 */
#include "layer_properties/layer_source_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "crs/coordinate_reference_system.h"
#include "data/data_source.h"
#include "data/feature_data_set.h"
#include "data/raster_data_set.h"
#include "kcp/kcp_path.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "layer_properties/field_values.h"
#include "map/feature_layer.h"
#include "map/raster_layer.h"

namespace {

QLabel* extentLabel(const char* objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The value of a data source parameter; empty when it is missing.
QString parameterText(const KDataSource* source, const char* name) {
    // Each link of the chain may be null, so callers can pass the source of a data set that has
    // gone without checking it.
    const KParameters* parameters = source ? source->getParameters() : nullptr;
    const KData* value = parameters ? parameters->findParameter(name) : nullptr;
    return QString::fromLocal8Bit(FormatValueText(value));
}

const QString kLineEnd = QStringLiteral("\r\n");

// The file of a raster data set as its driver finds it: the folder "DIR",
// the set's name and the extension "EXT". A source without "EXT" keeps
// files named after its driver (KVR files end in .kvr).
QString rasterFile(const KRasterDataSet& set) {
    const KDataSource* source = set.getDataSource();
    QString extension = parameterText(source, "EXT");
    if (extension.isEmpty()) extension = parameterText(source, "DRIVER");
    // Without an extension or a set name no path can be built, and the "File:" line then stays
    // blank after its label.
    if (extension.isEmpty() || !set.getName()) return {};
    // The path helpers work on byte strings, so the texts go back to the local 8-bit encoding they
    // were read from.
    const std::string base =
        KCPJoinPath(parameterText(source, "DIR").toLocal8Bit().toStdString(), set.getName());
    return QString::fromLocal8Bit(KCPFindEitherCase(base, extension.toLocal8Bit().toStdString()));
}

}  // namespace

CLayerSourcePage::CLayerSourcePage(QWidget* parent)
    : CLayerPropertyPage(parent),
      m_top(extentLabel("static1039", this)),
      m_bottom(extentLabel("static1040", this)),
      m_left(extentLabel("static1041", this)),
      m_right(extentLabel("static1042", this)),
      m_source(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("CLayerSourcePage"));
    m_source->setObjectName(QStringLiteral("edit1007"));
    m_source->setReadOnly(true);

    auto* extent = new QGroupBox(tr("Extent"), this);
    auto* grid = new QGridLayout(extent);
    // The cells form a cross: top in the first row, left and right in the second, bottom in the
    // third.
    grid->addWidget(new QLabel(tr("Top:"), extent), 0, 1, Qt::AlignRight);
    grid->addWidget(m_top, 0, 2);
    grid->addWidget(new QLabel(tr("Left:"), extent), 1, 0, Qt::AlignRight);
    grid->addWidget(m_left, 1, 1);
    grid->addWidget(new QLabel(tr("Right:"), extent), 1, 2, Qt::AlignRight);
    grid->addWidget(m_right, 1, 3);
    grid->addWidget(new QLabel(tr("Bottom:"), extent), 2, 1, Qt::AlignRight);
    grid->addWidget(m_bottom, 2, 2);

    auto* source = new QGroupBox(tr("Data Source"), this);
    auto* sourceLayout = new QVBoxLayout(source);
    sourceLayout->addWidget(m_source);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(extent);
    layout->addWidget(source, 1);
}

void CLayerSourcePage::Load() {
    const KRect extent = m_layer->getEnvelope();
    // "%f" gives six decimals, so a bound of 12.5 reads 12.500000.
    m_top->setText(QString::asprintf("%f", extent.m_top));
    m_bottom->setText(QString::asprintf("%f", extent.m_bottom));
    m_left->setText(QString::asprintf("%f", extent.m_left));
    m_right->setText(QString::asprintf("%f", extent.m_right));
    m_sourceText = makeSourceText();
    // The edit breaks lines at "\n"; a "\r" would show as a stray mark.
    QString shown = m_sourceText;
    // QString::replace changes the string in place, so it works on the copy and m_sourceText keeps
    // its "\r\n".
    m_source->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString CLayerSourcePage::makeSourceText() const {
    const KDataSet* set = m_layer->getDataSet();
    const KDataSource* source = set ? set->getDataSource() : nullptr;
    const QString name = set && set->getName() ? QString::fromLocal8Bit(set->getName()) : QString();
    QString text = tr("DataType:") + parameterText(source, "DRIVER") + kLineEnd + tr("DataDir:") +
                   parameterText(source, "DIR") + kLineEnd + tr("DataName:") + name + kLineEnd;
    const KCoordinateReferenceSystem* crs = nullptr;
    // dataSet() gives null for a raster layer, so this sets the system for feature layers only;
    // the raster branch below fetches its own.
    if (const KFeatureDataSet* features = dataSet()) crs = features->getCRS();
    if (m_layer->getType() == KLT_Raster) {
        text += rasterLines();
        // The cast of a null set gives null, so a closed raster set ends up as "NULL" in the text,
        // like a set without a coordinate system.
        if (const auto* raster = dynamic_cast<const KRasterDataSet*>(set)) crs = raster->getCRS();
    }
    // The text so far already ends its last line, so these two line ends leave two blank lines
    // before the coordinate system.
    text += kLineEnd + kLineEnd + tr("Coordinate System:");
    text += crs ? QString::fromLocal8Bit(crs->toWkt().c_str()) : QStringLiteral("NULL");
    return text;
}

QString CLayerSourcePage::rasterLines() const {
    // The unchecked cast relies on makeSourceText calling this only after it has tested the layer
    // type for KLT_Raster.
    const auto* layer = static_cast<const KRasterLayer*>(m_layer);
    const auto* set = dynamic_cast<const KRasterDataSet*>(layer->getDataSet());
    // A closed data set leaves nothing to tell.
    if (!set) return {};
    return tr("File:") + rasterFile(*set) + kLineEnd +
           tr("Size:%1 x %2 pixels").arg(layer->getWidth()).arg(layer->getHeight()) + kLineEnd +
           tr("Bands:%1").arg(set->getBandCount()) + kLineEnd;
}
