#include "panels/ufmCorvaneGenericVisual01.h"

#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "device/ui/ufmVumeterX.h"
#include "device/ui/ufmVumeterXOstrand.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace corvane::panels;

namespace {
constexpr int kFrameGreen = 32768;
constexpr int kFrameRed = 255;

QLabel* plainLabel(QWidget* parent, const QString& name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

TfmCorvaneGenericVisual::TfmCorvaneGenericVisual(TCorvaneModel ModelType, QWidget* Owner,
                                                 TdmADOConnection* Connection_, const QString& Host, int Port,
                                                 int ViewMode, TdmADOProjects* Projects_, int IdCorvaneDDBB_)
    : TfmCorvaneVisual(Owner, Connection_, Host, Port, ViewMode, Projects_, IdCorvaneDDBB_)
{
    SetDevice(corvane::CreateCorvaneOfModel(ModelType, Connection_, IdCorvaneDDBB_, Port, Host).release());
    BindDeviceEvents();

    auto* main = new QFrame(this);
    main->setObjectName(QStringLiteral("PanelMain"));
    main->setFixedSize(439, 161);
    main->hide();
    MainPanel = main;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);

    auto* top = new QHBoxLayout;
    auto* name = plainLabel(main, QStringLiteral("LName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setStyleSheet(QStringLiteral("color: white;"));
    NameLabel = name;
    LIP = plainLabel(main, QStringLiteral("LIP"), Host);
    LIP->setStyleSheet(QStringLiteral("color: white;"));
    top->addWidget(name, 1);
    top->addWidget(LIP);
    column->addLayout(top);

    auto* screen = new QFrame(main);
    screen->setObjectName(QStringLiteral("PanelScreen"));
    screen->setStyleSheet(QStringLiteral("QFrame#PanelScreen { background-color: black; }"));
    auto* screenColumn = new QVBoxLayout(screen);
    screenColumn->setContentsMargins(3, 2, 3, 2);
    screenColumn->setSpacing(1);
    LStatusScreen = plainLabel(screen, QStringLiteral("LStatusScreen"), QStringLiteral("Disconnected"));
    LStatusScreen->setStyleSheet(QStringLiteral("color: #ffff1c;"));
    screenColumn->addWidget(LStatusScreen);

    for (int ch = 0; ch < 2; ++ch) {
        const QString n = QString::number(ch + 1);
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        auto* left = new QFrame(screen);
        left->setObjectName(QStringLiteral("PanelScreenCH%1Left").arg(n));
        left->setFixedWidth(34);
        auto* leftLayout = new QVBoxLayout(left);
        leftLayout->setContentsMargins(2, 0, 2, 0);
        auto* caption = plainLabel(left, QStringLiteral("LCaptionCH%1").arg(n), QStringLiteral("CH") + n);
        leftLayout->addWidget(caption);
        auto* body = new QFrame(screen);
        body->setObjectName(QStringLiteral("PanelScreenCH%1body").arg(n));
        auto* bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(2, 0, 2, 0);
        bodyLayout->setSpacing(0);
        auto* status = plainLabel(body, QStringLiteral("LStatusCH%1").arg(n));
        auto* detail = plainLabel(body, QStringLiteral("LStatusCH%1Plus").arg(n));
        bodyLayout->addWidget(status);
        bodyLayout->addWidget(detail);
        row->addWidget(left);
        row->addWidget(body, 1);
        screenColumn->addLayout(row);
        LeftPanel[ch] = left;
        LeftCaption[ch] = caption;
        BodyPanel[ch] = body;
        StatusLabel[ch] = status;
        DetailLabel[ch] = detail;
    }
    column->addWidget(screen, 1);

    auto* buttons = new QHBoxLayout;
    for (int ch = 0; ch < 2; ++ch) {
        const QString n = QString::number(ch + 1);
        BCall[ch] = new QPushButton(QStringLiteral("CALL CH") + n, main);
        BCall[ch]->setObjectName(QStringLiteral("BCall") + n);
        connect(BCall[ch], &QPushButton::clicked, this, [this, ch] {
            if (OnCallButton)
                OnCallButton(IdCorvaneDDBB, ch);
        });
        BOnAir[ch] = new QPushButton(QStringLiteral("ON AIR CH") + n, main);
        BOnAir[ch]->setObjectName(QStringLiteral("BOnAirCh") + n);
        connect(BOnAir[ch], &QPushButton::clicked, this, [this, ch] {
            if (Device)
                Device->ToggleOnAir(ch);
        });
        buttons->addWidget(BCall[ch]);
        buttons->addWidget(BOnAir[ch]);
    }
    BVu = new QPushButton(QStringLiteral("VU"), main);
    BVu->setObjectName(QStringLiteral("BVu"));
    connect(BVu, &QPushButton::clicked, this, &TfmCorvaneGenericVisual::OpenVumeter);
    buttons->addWidget(BVu);
    column->addLayout(buttons);

    TimerNotifyExample = new QTimer(this);
    TimerNotifyExample->setInterval(500);
    connect(TimerNotifyExample, &QTimer::timeout, this, &TfmCorvaneGenericVisual::BlinkTick);

    PlaceFromDatabase();
    ShowInitialState(1);
}

TfmCorvaneGenericVisual::~TfmCorvaneGenericVisual()
{
    CloseChildForms(true);
}

void TfmCorvaneGenericVisual::BindDeviceEvents()
{
    if (!Device)
        return;
    BindBaseDeviceEvents();
    TCorvane* d = Device;
    d->OnChannelLineStatus = [this](int channel, const QString& text) {
        ShowChannelStatus(channel);
        if (OnLineStatus)
            OnLineStatus(IdCorvaneDDBB, channel, text);
    };
    d->OnChannelConfiguration = [this](TChannelItem* item) {
        ShowChannelStatus(0);
        ShowChannelStatus(1);
        if (OnChannelChanged && item)
            OnChannelChanged(IdCorvaneDDBB, item->Index);
    };
    d->OnChannelConnectionFormat = [this](TChannelItem* item) {
        if (item)
            ShowChannelStatus(item->Index);
        if (OnChannelInfoChanged && item)
            OnChannelInfoChanged(IdCorvaneDDBB, item->Index);
    };
    d->OnChannelOnAir = [this](TChannelItem* item) {
        if (OnOnAirChanged && item)
            OnOnAirChanged(IdCorvaneDDBB, item->Index);
    };
    d->OnChannelAudioPresence = [this](TChannelItem* item, bool txChanged, bool rxChanged) {
        if (OnAudioActivity && item)
            OnAudioActivity(IdCorvaneDDBB, item->Index, TAudioPresenceChange{.TxChanged = txChanged, .RxChanged = rxChanged});
    };
    auto contacts = [this](int, TContactList* list) {
        if (OnContactsReceived)
            OnContactsReceived(IdCorvaneDDBB, list);
    };
    d->OnContactsAdded = contacts;
    d->OnContactsDeleted = contacts;
    d->OnContactsChanged = contacts;
    auto profiles = [this](int, TProfileList* list) {
        if (OnProfilesReceived)
            OnProfilesReceived(IdCorvaneDDBB, list);
    };
    d->OnProfilesAdded = profiles;
    d->OnProfilesDeleted = profiles;
    d->OnProfilesChanged = profiles;
    d->OnRtcReceived = [this](QObject*) {
        if (OnDateTimeReceived)
            OnDateTimeReceived(IdCorvaneDDBB);
    };
    d->OnAddressChanged = [this](QObject*) { RequestRecreateDevice(); };
    d->OnVumeterSendingConfig = [this](QObject*) {
        if (BVu)
            BVu->setVisible(true);
    };
    d->OnRawDataIn = [this](const QString& text) {
        if (OnDataIn)
            OnDataIn(IdCorvaneDDBB, text);
    };
}

void TfmCorvaneGenericVisual::SetFrameColour(int Colour)
{
    if (!MainPanel)
        return;
    const int fill = Database() ? Database()->GetColorInt() : TdmDDBBCorvaneBrisal::DefaultColor;
    MainPanel->setStyleSheet(QStringLiteral("QFrame#PanelMain { background-color: %1; border: 2px solid %2; }")
                                 .arg(ColorFromInt(fill).name(), ColorFromInt(Colour).name()));
    MainPanel->setProperty("frameColour", Colour);
}

void TfmCorvaneGenericVisual::SetControlsEnabled(bool Enabled)
{
    for (int ch = 0; ch < 2; ++ch) {
        BCall[ch]->setEnabled(Enabled);
        BOnAir[ch]->setEnabled(Enabled);
    }
    BVu->setEnabled(Enabled);
}

void TfmCorvaneGenericVisual::ShowInitialState(int State)
{
    if (State == 1) {
        SetFrameColour(kFrameRed);
        const bool client = Database() && Database()->IsTCPIPClient();
        LStatusScreen->setText(client ? QStringLiteral("OffLine") : QStringLiteral("Waiting ..."));
        ClearChannelLines();
        SetControlsEnabled(false);
    } else if (State == 0) {
        SetFrameColour(kFrameGreen);
        ShowConnectionState(csDisconnected);
        ClearChannelLines();
        SetControlsEnabled(false);
    }
}

void TfmCorvaneGenericVisual::ShowConnectionState(int State)
{
    if (State == csConnected) {
        TimerNotifyExample->stop();
        LStatusScreen->setText(QStringLiteral("Connected"));
        SetFrameColour(kFrameGreen);
        ClearChannelLines();
        SetControlsEnabled(true);
    } else if (State == csDisconnected) {
        TimerNotifyExample->start();
        if (Database() && !Database()->IsTCPIPClient()) {
            if (OnDelete)
                OnDelete(IdCorvaneDDBB);
            return;
        }
        LStatusScreen->setText(QStringLiteral("Disconnected"));
        SetFrameColour(kFrameRed);
        ClearChannelLines();
        SetControlsEnabled(false);
    }
}

void TfmCorvaneGenericVisual::BlinkTick()
{
    if (!LStatusScreen->text().isEmpty()) {
        LStatusScreen->clear();
        return;
    }
    const bool client = Database() && Database()->IsTCPIPClient();
    LStatusScreen->setText(client ? QStringLiteral("Disconnected") : QStringLiteral("Waiting ..."));
}

void TfmCorvaneGenericVisual::RefreshDialogs() {}

void TfmCorvaneGenericVisual::RecreateDevice(TdmADOConnection* /*Connection*/)
{
    TimerNotifyExample->stop();
    const QString host = ReplaceDevice();
    LIP->setText(host);
}

void TfmCorvaneGenericVisual::SetViewMode(int /*Mode*/) {}

void TfmCorvaneGenericVisual::CloseChildForms(bool /*All*/)
{
    CloseVumeter();
}

void TfmCorvaneGenericVisual::CloseCodecSelection() {}

void TfmCorvaneGenericVisual::CloseVumeter()
{
    if (Vumeter)
        Vumeter->close();
}

void TfmCorvaneGenericVisual::ApplyColour()
{
    const QVariant frame = MainPanel ? MainPanel->property("frameColour") : QVariant();
    SetFrameColour(frame.isValid() ? frame.toInt() : kFrameRed);
}

void TfmCorvaneGenericVisual::OpenVumeter()
{
    if (Vumeter || !Device)
        return;
    QWidget* window = nullptr;
    if (Device->ModelType == 2) {
        auto* w = new TfmVumeterXOstrand(this, false, Device->VumeterAccess());
        w->OnVumeterClose = [this](QObject* sender) { ChildFormClosed(sender); };
        window = w;
    } else {
        auto* w = new TfmVumeterX(this, Device->ModelType == 5, Device->VumeterAccess());
        w->OnVumeterClose = [this](QObject* sender) { ChildFormClosed(sender); };
        window = w;
    }
    Vumeter = window;
    window->show();
    if (OnVumeterOpenClose)
        OnVumeterOpenClose(IdCorvaneDDBB, true);
}

void TfmCorvaneGenericVisual::ChildFormClosed(QObject* Sender)
{
    if (Sender && Sender == Vumeter.data()) {
        Vumeter = nullptr;
        if (OnVumeterOpenClose)
            OnVumeterOpenClose(IdCorvaneDDBB, false);
    }
    TfmCorvaneVisual::ChildFormClosed(Sender);
}
