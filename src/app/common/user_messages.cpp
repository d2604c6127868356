#include "common/user_messages.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

UserAnswerer& answerer() {
    static UserAnswerer current;
    return current;
}

// The caption of the program's message boxes: its name, in every language.
const char* const kCaption = "Corvane";

}  // namespace

QMessageBox::StandardButton AskUser(QWidget* parent, const QString& text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
    if (answerer()) return answerer()(text);
    // Offscreen nobody can see the box, and its loop would wait for ever:
    // the question is written out and answered as Escape would.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
        return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
               : buttons.testFlag(QMessageBox::No)   ? QMessageBox::No
                                                     : QMessageBox::Ok;
    }
    const std::unique_ptr<QMessageBox> box(NewMessageBox(parent, text, buttons, icon));
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

QMessageBox* NewMessageBox(QWidget* parent, const QString& text,
                           QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
    auto* box = new QMessageBox(icon, QString::fromLatin1(kCaption), text, buttons, parent);
    box->setObjectName(QStringLiteral("messageBox"));
    return box;
}

void TellUser(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    AskUser(parent, text, QMessageBox::Ok, icon);
}

void SetUserAnswerer(UserAnswerer answerer_) {
    answerer() = std::move(answerer_);
}
