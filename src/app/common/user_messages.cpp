#include "common/user_messages.h"

namespace {

UserAnswerer& answerer() {
    static UserAnswerer current;
    return current;
}

// The caption of the program's message boxes.
const char* const kCaption = "Corvane[????]";

}  // namespace

QMessageBox::StandardButton AskUser(QWidget* parent, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::Icon icon) {
    if (answerer()) return answerer()(text);
    QMessageBox box(icon, QString::fromLatin1(kCaption), text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void TellUser(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    AskUser(parent, text, QMessageBox::Ok, icon);
}

void SetUserAnswerer(UserAnswerer answerer_) { answerer() = std::move(answerer_); }
