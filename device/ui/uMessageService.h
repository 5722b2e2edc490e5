#pragma once
// Message boxes of the windows go through here, so that tests can answer them
// instead of a user.
//
// The rule: a box is a heap object, never one on the stack of a window that
// might be freed meanwhile. Windows ask with Ask / Tell, which open the box
// without a loop of their own and call back when it is answered, only while
// the box's parent still exists. The blocking forms (Inform, AskYesNo, ...)
// run a loop of their own: code after them checks that its window and device
// still exist (a QPointer taken before the call). Whichever form asked, a
// closed box gives the keyboard focus back to the window it asked over.
#include <QString>

#include <functional>

class QWidget;

namespace corvane {

class MessageService {
public:
    // (text, asks OK or Cancel) -> OK pressed. Empty: real message boxes.
    using Responder = std::function<bool(const QString& Text, bool OkCancel)>;
    static void SetResponder(Responder responder);

    // The program is ending without a user (a signal): from now on no box is
    // shown, every question reads as Cancel, and a window dismissed meanwhile
    // can tell that nobody answered it.
    static void SetProgramEnding(bool Ending);
    static bool ProgramEnding();

    // The buttons of a box: OK alone, or a question.
    enum class TButtons { Ok, OkCancel, YesCancel, YesNo };
    enum class TIcon { Information, Warning };

    // Opens the box window-modal over Parent and returns at once. Answer (true
    // for OK or Yes) runs when the user answers, unless Parent is gone by then:
    // the box is Parent's child and goes with it, unanswered. A responder
    // answers before Ask returns. With no parent the box is application-modal.
    static void Ask(QWidget* Parent, const QString& Text, TButtons Buttons, std::function<void(bool Yes)> Answer,
                    TIcon Icon = TIcon::Information);
    // An information box with OK; Then (may be empty) runs once it is closed.
    static void Tell(QWidget* Parent, const QString& Text, std::function<void()> Then = {});

    // ---- blocking forms: each runs a loop of its own until answered.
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
};

} // namespace corvane
