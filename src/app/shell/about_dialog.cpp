/*
 * Builds the fixed-size box with the program's icon and version, closed by its OK button.
 */
#include "shell/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(tr("About Corvane"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/corvane.xpm")));
    // The number is kept out of the translated text. CCorvaneApp::run sets its own "1.0" as the
    // application version, so a new version has to be changed in both places.
    auto* text = new QLabel(tr("Corvane, Version %1").arg(QStringLiteral("1.0")), this);
    text->setObjectName(QStringLiteral("static_version"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The size hint comes from the layout, so this has to follow the adding of all widgets.
    setFixedSize(sizeHint());
}
