/*
 * Asks the user through a modal QMessageBox, or hands the question to the one responder held for
 * the whole process, so callers get a TMsgAnswer either way.
 */
#include "shell/uMessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace corvane {

namespace {
TMessageResponder& responder()
{
    // Built on first use, so it exists even when another file's static initialisation installs a
    // responder.
    static TMessageResponder r;
    return r;
}
} // namespace

TMsgAnswer ShowMessageBox(QWidget* Parent, TMsgKind Kind, const QString& Text, TMsgButtons Buttons)
{
    if (responder())
        return responder()(Kind, Text, Buttons);

    QMessageBox box(Parent);
    box.setWindowTitle(QApplication::applicationDisplayName());
    // Left to itself, Qt guesses the format and could render a text holding tags as rich text.
    box.setTextFormat(Qt::PlainText);
    QString shown = Text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(shown);
    switch (Kind) {
    case TMsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgKind::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (Buttons) {
    case TMsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case TMsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case TMsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return TMsgAnswer::Ok;
    case QMessageBox::Yes: return TMsgAnswer::Yes;
    case QMessageBox::No: return TMsgAnswer::No;
    // Cancel lands here with any other result; a Yes/No box answers No, as it offered no Cancel.
    default: return Buttons == TMsgButtons::YesNo ? TMsgAnswer::No : TMsgAnswer::Cancel;
    }
}

TMessageResponder SetMessageResponder(TMessageResponder Responder)
{
    TMessageResponder previous = std::move(responder());
    responder() = std::move(Responder);
    return previous;
}

} // namespace corvane
