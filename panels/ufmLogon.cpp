#include "panels/ufmLogon.h"

#include "ui_ufmLogon.h"

#include "device/uTCorvane.h"
#include "device/ui/uMessageService.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/cdsIni.h"
#include "storage/uSecretStore.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "protocol/ui/uWindowKit.h"
#include "device/ui/uOpenOnce.h"

#include <QApplication>
#include <QDebug>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <deque>

namespace {

// The program's main window, when one is shown. Only shown windows are
// looked at: a walk over every widget would cost each prompt the whole fleet's
// panels.
QWidget* MainWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        QWidget* w = QWidget::find(window->winId());
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

TfmLogon::TfmLogon(const QString& DeviceName, int Attempt)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TfmLogon>())
{
    ui->setupUi(this);
    // Digits only; everything else typed or pasted is dropped.
    ui->edPassword->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), ui->edPassword));
    ui->lbDesc->setText(DeviceName);
    const bool again = Attempt > 1;
    ui->Label1->setVisible(again);
    setFixedSize(264, again ? 175 : 120);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(TimeOutMs);
    connect(Timer1, &QTimer::timeout, this, [this] {
        FTimedOut = true;
        reject();
    });
    connect(ui->B2, &QPushButton::clicked, this, &TfmLogon::B2Click);
    connect(ui->BClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, Timer1, &QTimer::stop);

    // It asks over the window the user is in (the one an earlier prompt asked
    // over, when that has just closed), which gets the focus back after it.
    QWidget* opener = QApplication::activeWindow();
    if (auto* earlier = qobject_cast<TfmLogon*>(opener))
        opener = earlier->FOpener;
    QWidget* main = MainWindow();
    FOpener = opener ? opener : main;
    if (main)
        corvane::CentreOnOwnerScreen(this, main);
    if (FOpener) {
        corvane::KeepAboveOpener(this, FOpener);
        corvane::GiveFocusBackOnClose(this, FOpener);
    }
}

TfmLogon::~TfmLogon() = default;

int TfmLogon::Code() const
{
    return ui->edPassword->text().toInt();
}

void TfmLogon::B2Click()
{
    if (ui->edPassword->text().isEmpty())
        reject();
    else
        accept();
}

TfmLogon* TfmLogon::AskAccessCode(const QString& DeviceName, int Attempt, TDone Done)
{
    auto* window = new TfmLogon(DeviceName, Attempt);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &QDialog::finished, window, [window, Done](int result) {
        const int code = result == QDialog::Accepted                 ? window->Code()
                         : window->FTimedOut                          ? NoAnswer
                         : corvane::MessageService::ProgramEnding() ? Withdrawn
                                                                      : 0;
        window->deleteLater();
        if (Done)
            Done(code);
    });
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->Timer1->start();
    return window;
}

namespace corvane {

namespace {
const QString kSection = QStringLiteral("GENERAL");
const QString kMasterKey = QStringLiteral("MasterAccessCode");
} // namespace

bool MasterAccessCodeMatches(int Code)
{
    TdsIni ini;
    const QString stored = ini.ReadString(kSection, kMasterKey, QString()).trimmed();
    if (stored.isEmpty())
        return false;
    bool plain = false;
    const int value = stored.toInt(&plain);
    if (plain) {
        // A code typed into the file by hand: keep it only in protected form.
        if (value <= 0)
            return false;
        ini.WriteString(kSection, kMasterKey, ProtectCode(value));
        return value == Code;
    }
    return CodeMatches(stored, Code);
}

namespace {

struct TWaitingPrompt {
    TLogonPrompts::TOwner Owner;
    QString DeviceName;
    int Attempt = 1;
    TfmLogon::TDone Done;
};

struct TPromptLine {
    std::deque<TWaitingPrompt> Waiting;
    QPointer<TfmLogon> Shown;
    TLogonPrompts::TOwner ShownOwner;
};

TPromptLine& PromptLine()
{
    static TPromptLine line;
    return line;
}

void ShowNextPrompt()
{
    // Nobody is there to answer: the waiting prompts go with their devices.
    if (MessageService::ProgramEnding())
        return;
    TPromptLine& line = PromptLine();
    while (!line.Shown && !line.Waiting.empty()) {
        TWaitingPrompt next = std::move(line.Waiting.front());
        line.Waiting.pop_front();
        if (next.Owner.expired())
            continue;
        TfmLogon::TDone done = std::move(next.Done);
        TfmLogon* window = nullptr;
        window = TfmLogon::AskAccessCode(next.DeviceName, next.Attempt, [done, &line](int Code) {
            line.Shown.clear();
            line.ShownOwner.reset();
            if (done)
                done(Code);
            ShowNextPrompt();
        });
        line.Shown = window;
        line.ShownOwner = next.Owner;
        // Freed without closing (its owner went): the next one is shown.
        QObject::connect(window, &QObject::destroyed, qApp, [] {
            QTimer::singleShot(0, qApp, [] { ShowNextPrompt(); });
        });
    }
}

} // namespace

void TLogonPrompts::Ask(const TOwner& Owner, const QString& DeviceName, int Attempt, TfmLogon::TDone Done)
{
    TPromptLine& line = PromptLine();
    TWaitingPrompt prompt{Owner, DeviceName, Attempt, std::move(Done)};
    if (Attempt > 1)
        line.Waiting.push_front(std::move(prompt));
    else
        line.Waiting.push_back(std::move(prompt));
    ShowNextPrompt();
}

void TLogonPrompts::Withdraw(const bool* Owner)
{
    TPromptLine& line = PromptLine();
    const auto owned = [Owner](const TOwner& o) {
        const std::shared_ptr<bool> held = o.lock();
        return !held || held.get() == Owner;
    };
    line.Waiting.erase(std::remove_if(line.Waiting.begin(), line.Waiting.end(),
                                      [&](const TWaitingPrompt& p) { return owned(p.Owner); }),
                       line.Waiting.end());
    if (line.Shown && owned(line.ShownOwner)) {
        TfmLogon* shown = line.Shown.data();
        line.Shown.clear();
        line.ShownOwner.reset();
        delete shown;
    }
}

TfmLogon* TLogonPrompts::Shown()
{
    return PromptLine().Shown.data();
}

bool TLogonPrompts::WaitingFor(const bool* Owner)
{
    for (const TWaitingPrompt& p : PromptLine().Waiting) {
        const std::shared_ptr<bool> owner = p.Owner.lock();
        if (owner && owner.get() == Owner)
            return true;
    }
    return false;
}

int TLogonPrompts::Waiting()
{
    return int(PromptLine().Waiting.size());
}

TLogonLoop::TLogonLoop()
    : FAlive(std::make_shared<bool>(true))
{
    Prompt = [this](const QString& Name, int Attempt, TfmLogon::TDone Done) {
        TLogonPrompts::Ask(FAlive, Name, Attempt, std::move(Done));
    };
}

TLogonLoop::~TLogonLoop()
{
    *FAlive = false;
    TLogonPrompts::Withdraw(FAlive.get());
}

bool TLogonLoop::Asking() const
{
    return FRunning && !TLogonPrompts::WaitingFor(FAlive.get());
}

void TLogonLoop::Request(TCorvane* Device)
{
    if (FRunning) {
        FPending = true;
        FPendingDevice = Device;
        return;
    }
    FDevice = Device;
    if (!FDevice || FDevice->RemoteCodeVerified())
        return;
    FAttempt = 1;
    FRunning = true;
    Ask();
}

void TLogonLoop::Ask()
{
    const QString name = DeviceName ? DeviceName() : QString();
    std::weak_ptr<bool> alive = FAlive;
    Prompt(name, FAttempt, [this, alive](int Code) {
        if (alive.expired() || !*alive.lock())
            return;
        Answer(Code);
    });
}

void TLogonLoop::Answer(int Code)
{
    if (!FDevice) {
        Finish();
        return;
    }
    if (Code == TfmLogon::NoAnswer) {
        Unanswered();
        return;
    }
    if (Code == TfmLogon::Withdrawn) {
        Withdraw();
        return;
    }
    if (Code <= 0) {
        GiveUp();
        return;
    }
    // Every code is kept, a wrong one too: the next configuration read compares with it.
    bool verified = false;
    QString failure;
    try {
        verified = FDevice->EnterRemoteCode(Code, MasterAccessCodeMatches(Code));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error.");
    }
    if (!failure.isEmpty()) {
        Fail(failure);
        return;
    }
    if (verified) {
        Finish();
        return;
    }
    if (FAttempt >= MaxAttempts) {
        GiveUp();
        return;
    }
    ++FAttempt;
    Ask();
}

void TLogonLoop::Finish()
{
    FRunning = false;
    if (OnFinished)
        OnFinished();
    ResumePending();
}

// A configuration read that came while the prompt was open is looked at now.
void TLogonLoop::ResumePending()
{
    if (!FPending || FRunning)
        return;
    FPending = false;
    Request(FPendingDevice);
}

// The code could not be kept or checked: the device stays unverified (its
// next configuration read asks again) and is not removed, and the user is told.
void TLogonLoop::Fail(const QString& Text)
{
    const QString name = DeviceName ? DeviceName() : QString();
    FRunning = false;
    FPending = false;
    std::weak_ptr<bool> alive = FAlive;
    if (OnFinished)
        OnFinished();
    if (alive.expired() || !*alive.lock())
        return;
    const QString message = QStringLiteral("The access code of %1 could not be stored or checked.\r\n\r\n%2")
                                .arg(name, Text);
    qWarning().noquote() << message;
    if (OnError)
        OnError(message);
    else
        MessageService::Ask(nullptr, message, MessageService::TButtons::Ok, {}, MessageService::TIcon::Warning);
}

// Nobody was there to answer: nothing is removed. The device stays not
// verified, so its next configuration read asks again.
void TLogonLoop::Unanswered()
{
    FRunning = false;
    FPending = false;
    std::weak_ptr<bool> alive = FAlive;
    if (OnNoAnswer)
        OnNoAnswer();
    if (alive.expired() || !*alive.lock())
        return;
    if (OnFinished)
        OnFinished();
}

// The program ends: the loop stops with nothing recorded, removed or asked
// again, and the device stays as it was, not verified.
void TLogonLoop::Withdraw()
{
    FRunning = false;
    FPending = false;
}

void TLogonLoop::GiveUp()
{
    FDevice->WaiveRemoteCode();
    FRunning = false;
    FPending = false;
    if (OnGiveUp)
        OnGiveUp();
    if (OnFinished)
        OnFinished();
}

} // namespace corvane
