/*
 * Shows a stand-by panel for a device of unknown model and waits for the device to say what it is.
 * The constructor makes a device of an arbitrary class, binds three of its events, dresses the
 * form and starts the blink. When the list_info answer comes, the model is read back from the
 * database, and a known one is passed to OnModelDetected, through which the owner can put the
 * right panel in place. A lost connection stops further attempts, and the context menu leads to a
 * deletion the user must confirm.
 */
#include "panels/ufmCorvaneUnknownVisual01.h"
#include "ui_ufmCorvaneUnknownVisual01.h"

#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/ui/uOpenOnce.h"
#include "panels/uPanelAreaView.h"
#include "panels/ufmCorvaneUnknownVisualInfoUser.h"
#include "protocol/ui/uHoverHint.h"
#include "protocol/ui/uWindowKit.h"
#include "storage/uInstallationOperations.h"
#include "storage/udmADOConnection.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <exception>

namespace corvane::panels {

// Relies on the known models being numbered without a gap: 1 and 8 pass, 0 and 9 do not.
bool ReplacesUnknownPanel(TCorvaneModel StoredModel)
{
    return StoredModel >= modelBrisal && StoredModel <= modelMorvik;
}

// The result is the length of the state about to begin: a label shown now is about to be hidden,
// for 5000 ms.
int TryingBlinkInterval(bool Shown)
{
    return Shown ? 5000 : 500;
}

} // namespace corvane::panels

namespace {

constexpr int kPanelGrey = 9803157;  // RGB 149, 149, 149
// These colours are packed as 0x00BBGGRR, with red in the low byte, so 255 is pure red.
constexpr int kFrameRed = 255;
constexpr int kScreenText = 1900543; // RGB 255, 255, 28

// Without the auto-fill flag a plain child widget would not paint its Window colour, and the
// palette change would not be seen.
void Fill(QWidget* Widget, int Colour)
{
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, corvane::ColourFromBgr(Colour));
    Widget->setPalette(palette);
    Widget->setAutoFillBackground(true);
}

} // namespace

TfmCorvaneUnknownVisual::TfmCorvaneUnknownVisual(QWidget* Owner, TdmADOConnection* Connection_, const QString& Host,
                                                 int Port, int ViewMode, TdmADOProjects* Projects_,
                                                 int IdCorvaneDDBB_)
    : TfmCorvaneVisual(Owner, Connection_, Host, Port, ViewMode, Projects_, IdCorvaneDDBB_),
      ui(std::make_unique<Ui::TfmCorvaneUnknownVisual>())
{
    // A device of any class would do: only list_info is asked of it.
    SetDevice(corvane::CreateCorvaneOfModel(modelBrisal, Connection_, IdCorvaneDDBB_, Port, Host).release());
    if (Device)
        Device->SetFullQueryOnConnect(false);
    // The OnConnected handler writes to a label that setupUi creates below, so the device must not
    // connect before that.
    BindDeviceEvents();

    ui->setupUi(this);
    QFrame* main = ui->PanelMain;
    main->hide();
    // PlaceFromDatabase, further down, works on MainPanel and NameLabel, so both have to be set
    // before it runs.
    MainPanel = main;
    NameLabel = ui->LName;
    // A first colour: PlaceFromDatabase calls ApplyColour, which fills this panel again with the
    // device's colour.
    Fill(main, kPanelGrey);
    for (QWidget* w : {ui->PanelPingTop, ui->PanelPingRight, ui->PanelPingLeft, ui->PanelPingBottom})
        Fill(w, kFrameRed);
    Fill(ui->PanelScreen, 0);
    corvane::SetTextColour(ui->LStatusScreen, corvane::ColourFromBgr(kScreenText));
    for (QLabel* l : {ui->LName, ui->LIP, ui->LUnknownEquipment, ui->LTryingToConnect})
        corvane::SetTextColour(l, Qt::white);
    QFont bold = ui->LName->font();
    bold.setBold(true);
    ui->LName->setFont(bold);
    ui->Image2->setPixmap(TfmCorvaneUnknownVisualInfoUser::HelpPicture());
    FHint = new corvane::THoverHint(ui->Image2, [this] { return new TfmCorvaneUnknownVisualInfoUser(this, QPoint()); });

    connect(ui->Delete1, &QAction::triggered, this, &TfmCorvaneUnknownVisual::Delete1Click);
    connect(main, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        if (!MainPanel)
            return;
        // Not exec(): the panel may be removed while its menu is up.
        auto* menu = new QMenu(MainPanel);
        menu->setObjectName(QStringLiteral("pm1"));
        // Closing frees the menu but not Delete1: addAction with an existing action takes no
        // ownership, so the next menu can use it again.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(ui->Delete1);
        menu->popup(MainPanel->mapToGlobal(At));
    });

    TimerShake00 = new QTimer(this);
    TimerShake00->setObjectName(QStringLiteral("TimerShake00"));
    // Holds for the first tick; from then on TimerShake00Timer sets 500 or 5000 ms.
    TimerShake00->setInterval(1000);
    connect(TimerShake00, &QTimer::timeout, this, &TfmCorvaneUnknownVisual::TimerShake00Timer);

    // Description, colour, dragging and place from the row.
    PlaceFromDatabase();
    ui->LIP->setText(Host);
    // It blinks only while seen.
    (new corvane::TUnseenRest(main, this))->Start(TimerShake00);
}

TfmCorvaneUnknownVisual::~TfmCorvaneUnknownVisual()
{
    // No tick may come while the form is being taken down. Deleting a null hint does nothing.
    TimerShake00->stop();
    delete InfoUser();
}

QWidget* TfmCorvaneUnknownVisual::InfoUser() const
{
    return FHint ? FHint->Hint() : nullptr;
}

void TfmCorvaneUnknownVisual::BindDeviceEvents()
{
    TCorvaneHooks* d = DeviceHooks();
    if (!d)
        return;
    // The connection is not relayed: the main window hears of the device
    // once it has its own panel.
    d->OnConnected = [this](int, const QString&) { ui->LStatusScreen->setText(QStringLiteral("Codec detected")); };
    d->OnDisconnected = [this](int, const QString&) {
        if (Device)
            Device->StopReconnecting();
    };
    d->OnListInfoReceived = [this](int) { DoListInfoReceived(); };
}

void TfmCorvaneUnknownVisual::DoListInfoReceived()
{
    // A panel on its way out has its device's other events cleared (the
    // list_info one survives the clearing): a late answer changes nothing.
    TCorvaneHooks* d = DeviceHooks();
    if (!d || !d->OnConnected || !OnModelDetected || !Connection)
        return;
    // The answer itself is not passed in: the model is read from the device's stored row. If that
    // read throws, the panel stays as it is.
    TCorvaneModel stored = 0;
    try {
        stored = corvane::EquipmentTypeOf(*Connection, IdCorvaneDDBB);
    } catch (const std::exception& e) {
        qWarning() << "The model of an unknown device could not be read:" << e.what();
        return;
    }
    // The owner may replace this panel in answer, so the call comes last and no member is used
    // after it.
    if (corvane::panels::ReplacesUnknownPanel(stored))
        OnModelDetected(IdCorvaneDDBB);
}

void TfmCorvaneUnknownVisual::ApplyColour()
{
    // Without a device the default colour is used, so the panel and its two shapes still match.
    const int colour = Device ? Device->Colour() : TdmDDBBCorvaneBrisal::DefaultColor;
    for (QWidget* w : {static_cast<QWidget*>(ui->PanelMain), static_cast<QWidget*>(ui->Sshp1),
                       static_cast<QWidget*>(ui->Sshp2)})
        Fill(w, colour);
}

void TfmCorvaneUnknownVisual::TimerShake00Timer()
{
    TimerShake00->stop();
    // isHidden() asks for the label's own flag; isVisible() would also be false while the main
    // panel is hidden, and the blink would lose its state.
    const bool shown = !ui->LTryingToConnect->isHidden();
    TimerShake00->setInterval(corvane::panels::TryingBlinkInterval(shown));
    TimerShake00->start();
    ui->LTryingToConnect->setVisible(!shown);
}

void TfmCorvaneUnknownVisual::Delete1Click()
{
    // open() returns at once, so the answer arrives later through finished. With this panel as the
    // connection's context, a panel destroyed meanwhile gets no call.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("ControlCorvane"), QStringLiteral("Are you sure?"),
                                QMessageBox::Ok | QMessageBox::Cancel, MainPanel);
    box->setObjectName(QStringLiteral("DeleteQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    corvane::GiveFocusBackOnClose(box, MainPanel);
    connect(box, &QMessageBox::finished, this, [this](int result) {
        if (result == QMessageBox::Ok && OnDelete)
            OnDelete(IdCorvaneDDBB);
    });
    box->open();
}

