#include "device/ui/uMessageService.h"

#include "device/ui/uOpenOnce.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace corvane {

namespace {
MessageService::Responder& Current()
{
    static MessageService::Responder responder;
    return responder;
}

struct TBoxButtons {
    QMessageBox::StandardButtons All;
    QMessageBox::StandardButton Yes;
};

TBoxButtons ButtonsOf(MessageService::TButtons Buttons)
{
    switch (Buttons) {
    case MessageService::TButtons::Ok: return {QMessageBox::Ok, QMessageBox::Ok};
    case MessageService::TButtons::OkCancel: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};
    case MessageService::TButtons::YesCancel: return {QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes};
    case MessageService::TButtons::YesNo: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
    }
    return {QMessageBox::Ok, QMessageBox::Ok};
}

// A heap box, plain text, owned by Parent when there is one.
QMessageBox* MakeBox(QWidget* Parent, const QString& Text, MessageService::TButtons Buttons, MessageService::TIcon Icon)
{
    auto* box = new QMessageBox(Icon == MessageService::TIcon::Warning ? QMessageBox::Warning
                                                                       : QMessageBox::Information,
                                QStringLiteral("ControlCORVANE"), Text, ButtonsOf(Buttons).All, Parent);
    box->setTextFormat(Qt::PlainText);
    return box;
}

bool& Ending()
{
    static bool ending = false;
    return ending;
}

// A closed box gives the focus back to its parent's window, or to the window
// the user was in when a box without a parent asked.
void GiveFocusBackFrom(QMessageBox* Box, QWidget* Parent)
{
    GiveFocusBackOnClose(Box, Parent ? Parent : QApplication::activeWindow());
}

bool Show(QWidget* Parent, const QString& Text, MessageService::TButtons Buttons,
          MessageService::TIcon Icon = MessageService::TIcon::Information)
{
    if (Ending())
        return false;
    if (const auto& responder = Current())
        return responder(Text, Buttons != MessageService::TButtons::Ok);
    // The box may go with its parent while its loop runs: watched, never on the stack.
    QPointer<QMessageBox> box = MakeBox(Parent, Text, Buttons, Icon);
    GiveFocusBackFrom(box, Parent);
    const int result = box->exec();
    const bool yes = box && result == ButtonsOf(Buttons).Yes;
    delete box.data();
    return yes;
}
} // namespace

void MessageService::SetResponder(Responder responder) { Current() = std::move(responder); }

void MessageService::SetProgramEnding(bool Value) { Ending() = Value; }

bool MessageService::ProgramEnding() { return Ending(); }

void MessageService::Ask(QWidget* Parent, const QString& Text, TButtons Buttons, std::function<void(bool Yes)> Answer,
                         TIcon Icon)
{
    if (Ending()) {
        if (Answer)
            Answer(false);
        return;
    }
    if (const auto& responder = Current()) {
        const bool yes = responder(Text, Buttons != TButtons::Ok);
        if (Answer)
            Answer(yes);
        return;
    }
    QMessageBox* box = MakeBox(Parent, Text, Buttons, Icon);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Before the answer runs: a window the answer opens keeps the focus.
    GiveFocusBackFrom(box, Parent);
    const QMessageBox::StandardButton yesButton = ButtonsOf(Buttons).Yes;
    // The box is the context: a box freed with its parent never calls back.
    QObject::connect(box, &QMessageBox::finished, box, [box, yesButton, Answer = std::move(Answer)](int) {
        const bool yes = box->standardButton(box->clickedButton()) == yesButton;
        if (Answer)
            Answer(yes);
    });
    if (!Parent)
        box->setWindowModality(Qt::ApplicationModal);
    box->open();
}

void MessageService::Tell(QWidget* Parent, const QString& Text, std::function<void()> Then)
{
    Ask(Parent, Text, TButtons::Ok, [Then = std::move(Then)](bool) {
        if (Then)
            Then();
    });
}

void MessageService::Inform(QWidget* Parent, const QString& Text) { Show(Parent, Text, TButtons::Ok); }

void MessageService::Warn(QWidget* Parent, const QString& Text) { Show(Parent, Text, TButtons::Ok, TIcon::Warning); }

bool MessageService::AskOkCancel(QWidget* Parent, const QString& Text) { return Show(Parent, Text, TButtons::OkCancel); }

bool MessageService::AskYesCancel(QWidget* Parent, const QString& Text)
{
    return Show(Parent, Text, TButtons::YesCancel);
}

bool MessageService::AskYesNo(QWidget* Parent, const QString& Text) { return Show(Parent, Text, TButtons::YesNo); }

} // namespace corvane
