#pragma once
// Message boxes of the device windows go through here, so that tests can
// answer them instead of a user.
#include <QString>

#include <functional>

class QWidget;

namespace corvane {

class MessageService {
public:
    // (text, asks OK or Cancel) -> OK pressed. Empty: real message boxes.
    using Responder = std::function<bool(const QString& Text, bool OkCancel)>;
    static void SetResponder(Responder responder);

    // An information box with OK.
    static void Inform(QWidget* Parent, const QString& Text);
    // A warning box with OK.
    static void Warn(QWidget* Parent, const QString& Text);
    // An information box with OK and Cancel; true for OK.
    static bool AskOkCancel(QWidget* Parent, const QString& Text);
    // An information box with Yes and Cancel; true for Yes. A responder answers it as an OK / Cancel question.
    static bool AskYesCancel(QWidget* Parent, const QString& Text);
    // An information box with Yes and No; true for Yes. A responder answers it as an OK / Cancel question.
    static bool AskYesNo(QWidget* Parent, const QString& Text);
    // A warning box with Yes and No; true for Yes. A responder answers it as an OK / Cancel question.
    static bool AskWarningYesNo(QWidget* Parent, const QString& Text);
};

} // namespace corvane
