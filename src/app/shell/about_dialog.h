#pragma once
// CAboutDlg: "About Corvane", the program's icon, its name and version.

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
