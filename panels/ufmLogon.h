#pragma once
// The access-code prompt of a device whose remote control is protected by a
// code, and the loop that asks until the code is right or the user gives up.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class TCorvane;

namespace Ui {
class TfmLogon;
}

class TfmLogon : public QDialog {
    Q_OBJECT
public:
    using TDone = std::function<void(int Code)>;

    // Attempt 1 shows the plain prompt; from 2 on the window grows to show
    // that the last code was wrong.
    TfmLogon(const QString& DeviceName, int Attempt);
    ~TfmLogon() override;

    // Done's code when the prompt closed by itself, nobody having answered.
    static constexpr int NoAnswer = -1;
    // Done's code when the program closed it as it ends: nobody answered and
    // nothing follows from it.
    static constexpr int Withdrawn = -2;

    // Opens the prompt modally without blocking: Done gets the typed number,
    // 0 when it was cancelled or left empty, NoAnswer when it timed out,
    // Withdrawn when the program ended. The window deletes itself after closing.
    static TfmLogon* AskAccessCode(const QString& DeviceName, int Attempt, TDone Done);

    // The typed number; 0 when nothing was typed.
    int Code() const;

    QTimer* Timer1 = nullptr; // 30 s shown, then the prompt closes unanswered
    std::unique_ptr<Ui::TfmLogon> ui;

    static constexpr int TimeOutMs = 30000;

private:
    void B2Click();
    bool FTimedOut = false;
    QPointer<QWidget> FOpener; // the window it asks over
};

namespace corvane {

// The master access code, accepted for every device: GENERAL
// MasterAccessCode. Empty (the default) means none. A plain value found in
// the settings file is rewritten there in its protected form at its first use.
bool MasterAccessCodeMatches(int Code);

// The logon prompts of every device wait in one line: one is shown at a time,
// the next once it has closed, so each prompt's time runs only while it is
// seen. A later attempt of the device being asked goes first.
class TLogonPrompts {
public:
    using TOwner = std::weak_ptr<bool>;
    static void Ask(const TOwner& Owner, const QString& DeviceName, int Attempt, TfmLogon::TDone Done);
    // The owner's waiting prompts are dropped and its shown prompt closes unanswered.
    static void Withdraw(const bool* Owner);
    // The prompt shown now; none while the line is empty.
    static TfmLogon* Shown();
    // The owner has a prompt waiting behind another owner's.
    static bool WaitingFor(const bool* Owner);
    static int Waiting();
};

// Asks a device's access code while the device object says its stored code
// does not match, as many times as the rules allow, then either stores the
// good code or asks for the device's removal. One prompt at a time: a request
// that arrives while a prompt is open is looked at again after it.
class TLogonLoop {
public:
    using TPrompt = std::function<void(const QString& DeviceName, int Attempt, TfmLogon::TDone Done)>;

    static constexpr int MaxAttempts = 10;

    TLogonLoop();
    ~TLogonLoop();
    TLogonLoop(const TLogonLoop&) = delete;
    TLogonLoop& operator=(const TLogonLoop&) = delete;

    // How a code is asked; the real prompt by default. Tests answer here.
    TPrompt Prompt;
    // The name shown in the prompt (the panel's name label).
    std::function<QString()> DeviceName;
    // The user refused (Cancel, an empty or all-zero code, the last wrong
    // code): the device is to be removed.
    std::function<void()> OnGiveUp;
    // Nobody answered in time: the device stays, not verified (its next
    // configuration read asks again).
    std::function<void()> OnNoAnswer;
    // The loop ended, whichever way (after OnGiveUp when it gave up).
    std::function<void()> OnFinished;
    // The entered code could not be stored or checked; a warning box when unset.
    std::function<void(const QString& Text)> OnError;

    // The device reported its remote-control configuration.
    void Request(TCorvane* Device);
    bool Running() const { return FRunning; }
    // Running, and not just waiting in the line behind another device's prompt.
    bool Asking() const;
    int Attempt() const { return FAttempt; }

private:
    void Ask();
    void Answer(int Code);
    void Finish();
    void GiveUp();
    void Unanswered();
    void Withdraw();
    void Fail(const QString& Text);
    void ResumePending();

    QPointer<TCorvane> FDevice;
    QPointer<TCorvane> FPendingDevice;
    std::shared_ptr<bool> FAlive;
    int FAttempt = 0;
    bool FRunning = false;
    bool FPending = false;
};

} // namespace corvane
