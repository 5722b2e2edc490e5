#include "device/ui/uMessageService.h"

#include <QMessageBox>

namespace corvane {

namespace {
MessageService::Responder& Current()
{
    static MessageService::Responder responder;
    return responder;
}

bool Show(QWidget* Parent, const QString& Text, bool Question, QMessageBox::StandardButton Yes = QMessageBox::Ok,
          QMessageBox::Icon Icon = QMessageBox::Information, QMessageBox::StandardButton No = QMessageBox::Cancel)
{
    if (const auto& responder = Current())
        return responder(Text, Question);
    QMessageBox box(Icon, QStringLiteral("ControlCORVANE"), Text,
                    Question ? Yes | No : QMessageBox::Ok, Parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == (Question ? Yes : QMessageBox::Ok);
}
} // namespace

void MessageService::SetResponder(Responder responder) { Current() = std::move(responder); }

void MessageService::Inform(QWidget* Parent, const QString& Text) { Show(Parent, Text, false); }

void MessageService::Warn(QWidget* Parent, const QString& Text) { Show(Parent, Text, false, QMessageBox::Ok, QMessageBox::Warning); }

bool MessageService::AskOkCancel(QWidget* Parent, const QString& Text) { return Show(Parent, Text, true); }

bool MessageService::AskYesCancel(QWidget* Parent, const QString& Text)
{
    return Show(Parent, Text, true, QMessageBox::Yes);
}

bool MessageService::AskYesNo(QWidget* Parent, const QString& Text)
{
    return Show(Parent, Text, true, QMessageBox::Yes, QMessageBox::Information, QMessageBox::No);
}

bool MessageService::AskWarningYesNo(QWidget* Parent, const QString& Text)
{
    return Show(Parent, Text, true, QMessageBox::Yes, QMessageBox::Warning, QMessageBox::No);
}

} // namespace corvane
