#pragma once
// Every message box of the program goes through these two functions, so a
// test can answer the questions and read the messages without a person.

#include <QMessageBox>
#include <QString>
#include <functional>

// Shows the text in a message box captioned "Corvane" with the given
// buttons and answers the button pressed.
QMessageBox::StandardButton AskUser(QWidget* parent, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::Icon icon = QMessageBox::Question);
// The box AskUser shows, not yet shown (the screenshot mode opens it
// without waiting for an answer). Owned by the caller.
QMessageBox* NewMessageBox(QWidget* parent, const QString& text,
                           QMessageBox::StandardButtons buttons,
                           QMessageBox::Icon icon = QMessageBox::Question);
// A message with an OK button.
void TellUser(QWidget* parent, const QString& text,
              QMessageBox::Icon icon = QMessageBox::Information);

// Tests install an answerer: it sees every text instead of the user and
// answers for them. None restores the message boxes.
using UserAnswerer = std::function<QMessageBox::StandardButton(const QString& text)>;
void SetUserAnswerer(UserAnswerer answerer);
