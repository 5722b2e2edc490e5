/*
 * Edits a device's network settings as a merge of three forms: what the controls hold, what the
 * device last reported (FShown) and what it reports now. load() merges a new report into the
 * controls and then moves the baseline on; Changed() compares controls and baseline page by page.
 * BOkClick() validates, settles the fallback password and asks for confirmation, and Commit()
 * works out the changes again before it writes the model and sends. The syslog switch is a
 * picture, so its state lives in FSysLogEnabled and has to be redrawn through ShowSysLogState().
 */
#include "config/ufmNetWorkManagement.h"

#include "ui_ufmNetWorkManagement.h"

#include "config/uNetworkPictures.h"
#include "device/uTCorvane.h"
#include "device/ui/uErrorReport.h"
#include "protocol/ui/uWindowKit.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmDataSettings.h"

#include <QMouseEvent>

#include <algorithm>

using namespace corvane;

// Fills the combo boxes before the first load(), because setCurrentIndex() cannot select an item
// that is not there yet. Without a device load() returns at once, so FShown stays empty and
// Changed() reports no page.
TfmNetWorkManagement::TfmNetWorkManagement(QWidget* Owner, TCorvane* Device)
    : TNetworkDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmNetWorkManagement>())
{
    ui->setupUi(this);
    FModel = Device ? Device->Model() : 0;
    ui->ImgHead->setPixmap(NetworkHeaderPicture());
    ui->ImgYES->setPixmap(TickPicture(true));
    ui->ImgNO->setPixmap(TickPicture(false));
    // The form stores combo indexes, so the order of the items carries meaning: 0 is V1 and 1 is
    // V2c. The same holds for the fixed lists below, where 0 is ETH1, Off or TCP.
    for (QComboBox* version : {ui->CProtocolVersion1, ui->CProtocolVersion2, ui->CProtocolVersion3})
        version->addItems({QStringLiteral("V1"), QStringLiteral("V2c")});
    ui->CsyslogSend->addItems({QStringLiteral("ETH1"), QStringLiteral("ETH2")});
    ui->Coutgoingconnectionmode->addItems({QStringLiteral("Off"), QStringLiteral("Automatic")});
    ui->CSendOutGoingConnections->addItems({QStringLiteral("ETH1"), QStringLiteral("ETH2")});
    ui->cbQWP->addItems({QStringLiteral("TCP"), QStringLiteral("UDP")});
    for (QLineEdit* edit : {ui->EIP1, ui->EIP2, ui->EIP3, ui->EServerhost, ui->EServerport, ui->EServerRemoteHost,
                            ui->EServerRemotePort})
        FilterKeys(edit, &AddressKeyAccepted);
    FilterKeys(ui->edPassword, &PasswordKeyAccepted);

    // The selectors and their labels answer the mouse.
    for (QWidget* w : {static_cast<QWidget*>(ui->PSNMP), static_cast<QWidget*>(ui->LSNMP),
                       static_cast<QWidget*>(ui->PSYSLOG), static_cast<QWidget*>(ui->LSYSLOG),
                       static_cast<QWidget*>(ui->PREMOTECONTROL), static_cast<QWidget*>(ui->LREMOTE),
                       static_cast<QWidget*>(ui->LCONTROL), static_cast<QWidget*>(ui->PPROTOCOL),
                       static_cast<QWidget*>(ui->LPROTOCOL), static_cast<QWidget*>(ui->ImgSysLogEnable)})
        w->installEventFilter(this);
    for (QFrame* selector : {ui->PSNMP, ui->PSYSLOG, ui->PREMOTECONTROL, ui->PPROTOCOL})
        selector->setAutoFillBackground(true);

    connect(ui->BOk, &QPushButton::clicked, this, &TfmNetWorkManagement::BOkClick);
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    // A choice of the user, never one made by loading.
    connect(ui->Coutgoingconnectionmode, &QComboBox::activated, this,
            &TfmNetWorkManagement::CoutgoingconnectionmodeChange);
    connect(ui->ckValidate, &QCheckBox::toggled, this, &TfmNetWorkManagement::ckValidateClick);
    SelectPage(pageSnmp);
    ui->LCorvane->setText(DeviceDescription());
    const TNetworkLayout layout = NetworkLayoutOf(FModel);
    ui->CAcceptIncoming1->addItems(layout.IncomingItems);
    if (!layout.InterfaceRowsShown) {
        for (QWidget* w : {static_cast<QWidget*>(ui->LSendLogs), static_cast<QWidget*>(ui->CsyslogSend),
                           static_cast<QWidget*>(ui->LSendOutGoingConnections),
                           static_cast<QWidget*>(ui->CSendOutGoingConnections)})
            w->hide();
    }
    ReloadOn(&TCorvane::networkConfigChanged);
    load();
}

TfmNetWorkManagement::~TfmNetWorkManagement() = default;

// Example: the baseline says host A, the user typed B and a new report says C. The edit keeps B,
// the baseline becomes C, and the field still counts as changed. Had the report said B, the field
// would match the baseline and no longer be a reason to send its page.
void TfmNetWorkManagement::load()
{
    if (!Device())
        return;
    // The fields the user changed keep what the user made of them.
    const TConfigList& config = Device()->Info().ConfigList;
    const TNetworkForm reported = NetworkFormOf(config, FModel);
    // FollowReports() needs the old baseline to tell a user's edit from an untouched field, so
    // FShown may move on only after this call. On the first load there is no baseline and the
    // report is shown as it is.
    ShowForm(FShown ? FollowReports(Form(), *FShown, reported, FModel) : reported);
    FShown = reported;
    // A copy of the items themselves, taken together with the baseline: Commit() hands both to
    // WriteNetworkEdits(), so they must stem from the same report.
    FLoaded = std::make_unique<TConfigList>(config);
    ShowSysLogState();
}

void TfmNetWorkManagement::ShowForm(const TNetworkForm& Form)
{
    // An edit whose text stays keeps its cursor and selection.
    const auto show = [](QLineEdit* Edit, const QString& Text) {
        if (Edit->text() != Text)
            Edit->setText(Text);
    };
    const std::array<QLineEdit*, 3> ips{ui->EIP1, ui->EIP2, ui->EIP3};
    const std::array<QComboBox*, 3> versions{ui->CProtocolVersion1, ui->CProtocolVersion2, ui->CProtocolVersion3};
    for (int n = 0; n < 3; ++n) {
        show(ips[n], Form.TrapIp[n]);
        versions[n]->setCurrentIndex(Form.TrapVersion[n]);
    }
    FSysLogEnabled = Form.SysLogEnabled;
    show(ui->EServerhost, Form.SysLogHost);
    show(ui->EServerport, Form.SysLogPort);
    ui->CsyslogSend->setCurrentIndex(Form.SysLogInterface);
    // setCurrentIndex() does not emit activated, so the rule in CoutgoingconnectionmodeChange()
    // does not run here and the Incoming values below stand as given.
    ui->Coutgoingconnectionmode->setCurrentIndex(Form.OutgoingMode);
    show(ui->EServerRemoteHost, Form.RemoteHost);
    show(ui->EServerRemotePort, Form.RemotePort);
    ui->ckValidate->setChecked(Form.UsePassword);
    show(ui->edPassword, Form.Password);
    // Set here too, because setChecked() emits no toggled when the box already has that state.
    ui->edPassword->setEnabled(Form.UsePassword);
    ui->CAcceptIncoming1->setCurrentIndex(Form.Incoming);
    ui->CAcceptIncoming1->setEnabled(Form.IncomingEnabled);
    ui->CSendOutGoingConnections->setCurrentIndex(Form.Outgoing);
    ui->cbQWP->setCurrentIndex(Form.Protocol);
}

// Reads back the same fields that ShowForm() writes. A field added to one must be added to the
// other: left out here it would keep its default value and could pass for a user's change.
TNetworkForm TfmNetWorkManagement::Form() const
{
    TNetworkForm form;
    const std::array<QLineEdit*, 3> ips{ui->EIP1, ui->EIP2, ui->EIP3};
    const std::array<QComboBox*, 3> versions{ui->CProtocolVersion1, ui->CProtocolVersion2, ui->CProtocolVersion3};
    for (int n = 0; n < 3; ++n) {
        form.TrapIp[n] = ips[n]->text();
        form.TrapVersion[n] = versions[n]->currentIndex();
    }
    form.SysLogEnabled = FSysLogEnabled;
    form.SysLogHost = ui->EServerhost->text();
    form.SysLogPort = ui->EServerport->text();
    form.SysLogInterface = ui->CsyslogSend->currentIndex();
    form.OutgoingMode = ui->Coutgoingconnectionmode->currentIndex();
    form.RemoteHost = ui->EServerRemoteHost->text();
    form.RemotePort = ui->EServerRemotePort->text();
    form.Incoming = ui->CAcceptIncoming1->currentIndex();
    form.IncomingEnabled = ui->CAcceptIncoming1->isEnabled();
    form.Outgoing = ui->CSendOutGoingConnections->currentIndex();
    form.UsePassword = ui->ckValidate->isChecked();
    form.Password = ui->edPassword->text();
    form.Protocol = ui->cbQWP->currentIndex();
    return form;
}

void TfmNetWorkManagement::SelectPage(int Page)
{
    const std::array<QFrame*, 4> selectors{ui->PSNMP, ui->PSYSLOG, ui->PREMOTECONTROL, ui->PPROTOCOL};
    for (int i = 0; i < 4; ++i) {
        QPalette palette = selectors[i]->palette();
        palette.setColor(QPalette::Window,
                         i == Page ? ColourFromBgr(kSelectedPageColour) : palette.color(QPalette::Button));
        selectors[i]->setPalette(palette);
    }
    ui->PageControl1->setCurrentIndex(Page);
}

QFrame* TfmNetWorkManagement::SelectorOf(QObject* Watched) const
{
    if (Watched == ui->PSNMP || Watched == ui->LSNMP)
        return ui->PSNMP;
    if (Watched == ui->PSYSLOG || Watched == ui->LSYSLOG)
        return ui->PSYSLOG;
    if (Watched == ui->PREMOTECONTROL || Watched == ui->LREMOTE || Watched == ui->LCONTROL)
        return ui->PREMOTECONTROL;
    if (Watched == ui->PPROTOCOL || Watched == ui->LPROTOCOL)
        return ui->PPROTOCOL;
    return nullptr;
}

bool TfmNetWorkManagement::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        const bool left = static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
        if (Watched == ui->ImgSysLogEnable) {
            if (left && type == QEvent::MouseButtonRelease)
                ImgSysLogEnableClick();
            return left;
        }
        if (QFrame* selector = SelectorOf(Watched); selector && left) {
            // Pressed in by a pixel while the button is down.
            if (type == QEvent::MouseButtonPress) {
                selector->move(selector->pos() + QPoint(1, 1));
            } else {
                selector->move(selector->pos() - QPoint(1, 1));
                const std::array<QFrame*, 4> selectors{ui->PSNMP, ui->PSYSLOG, ui->PREMOTECONTROL, ui->PPROTOCOL};
                // SelectorOf() returned one of these four frames, so the search finds it and its
                // index is the page: PREMOTECONTROL sits at index 2 and opens page 2.
                SelectPage(int(std::find(selectors.begin(), selectors.end(), selector) - selectors.begin()));
            }
            return true;
        }
    }
    return TNetworkDialog::eventFilter(Watched, Event);
}

void TfmNetWorkManagement::ImgSysLogEnableClick()
{
    FSysLogEnabled = !FSysLogEnabled;
    ShowSysLogState();
}

void TfmNetWorkManagement::ShowSysLogState()
{
    ui->ImgSysLogEnable->setPixmap(FSysLogEnabled ? ui->ImgYES->pixmap() : ui->ImgNO->pixmap());
    // Only drawn grey: the edits stay editable.
    const QColor colour = FSysLogEnabled ? palette().color(QPalette::WindowText) : QColor(Qt::gray);
    for (QWidget* w : {static_cast<QWidget*>(ui->LServerhost), static_cast<QWidget*>(ui->LServerport),
                       static_cast<QWidget*>(ui->LSendLogs)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, colour);
        w->setPalette(p);
    }
    for (QLineEdit* edit : {ui->EServerhost, ui->EServerport}) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Text, FSysLogEnabled ? palette().color(QPalette::Text) : QColor(Qt::gray));
        edit->setPalette(p);
    }
    ui->CsyslogSend->setEnabled(FSysLogEnabled);
}

// Runs the rule on a scratch form that carries the three fields set here, then takes back just the
// incoming choice and whether it can be changed. The other fields of the scratch form are defaults
// and must not reach the controls.
void TfmNetWorkManagement::CoutgoingconnectionmodeChange()
{
    TNetworkForm form;
    form.OutgoingMode = ui->Coutgoingconnectionmode->currentIndex();
    form.Incoming = ui->CAcceptIncoming1->currentIndex();
    form.IncomingEnabled = ui->CAcceptIncoming1->isEnabled();
    FollowOutgoingMode(form, FModel);
    ui->CAcceptIncoming1->setEnabled(form.IncomingEnabled);
    ui->CAcceptIncoming1->setCurrentIndex(form.Incoming);
}

void TfmNetWorkManagement::ckValidateClick()
{
    ui->edPassword->setEnabled(ui->ckValidate->isChecked());
}

TNetworkPages TfmNetWorkManagement::Changed() const
{
    return FShown ? ChangedPages(Form(), *FShown) : TNetworkPages{};
}

// The order matters: the fields are checked first, then the case of nothing to send, then the
// fallback password is fetched, and the question comes last. Nothing is written to the model
// before Commit(), so each early return leaves the model as it was.
void TfmNetWorkManagement::BOkClick()
{
    // Every page the user changed goes, whichever page is shown.
    const TNetworkPages pages = Changed();
    const TNetworkForm form = Form();
    const QString fault = NetworkFormFault(form, pages);
    if (!fault.isEmpty()) {
        Tell(fault);
        return;
    }
    if (std::none_of(pages.begin(), pages.end(), [](bool Changed) { return Changed; })) {
        close();
        return;
    }
    // The password sent while " Use Password" is off; none set: the device keeps its own.
    std::optional<int> defaultPassword;
    // Fetched before the question, so that a failure is told while nothing has been agreed to or
    // written.
    if (pages[pageRemoteControl] && !form.UsePassword) {
        try {
            defaultPassword = GetDefaultRemotePass();
        } catch (const std::exception& e) {
            Tell(QString::fromUtf8(e.what()));
            return;
        }
    }
    Confirm(pages[pageProtocol] ? ProtocolWarningText() : QString(), false,
            [this, defaultPassword, pages] { Commit(defaultPassword, pages); });
}

void TfmNetWorkManagement::Commit(std::optional<int> DefaultPassword, const TNetworkPages& Pages)
{
    // The QPointer turns null if the device object is destroyed, so it is tested again before each
    // later send.
    QPointer<TCorvane> device = Device();
    if (!device || !FShown || !FLoaded)
        return;
    // The controls as they are now: a report during the warning may have moved
    // the fields the user left, or reached a value the user chose.
    const TNetworkForm form = Form();
    TNetworkPages pages = Changed();
    // A page must have been confirmed and still be changed. If SNMP and Protocol were agreed to
    // and the device meanwhile reports the chosen protocol, Protocol drops out and SNMP alone is
    // sent; a page that became changed after the question is not sent.
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i] = pages[i] && Pages[i];
    TConfigList& config = device->EditInfo().ConfigList;
    WriteNetworkEdits(form, *FShown, *FLoaded, DefaultPassword, config, pages);
    // Copies, so that the sends and the password step below do not read from a model that belongs
    // to the device and may change or vanish between them.
    const TSNMPItem snmp = config.Snmp;
    const TSysLogItem syslog = config.SysLog;
    const TConfigRemCtrlItem remote = config.RemoteControl;
    const TQwpItem qwp = config.Qwp;
    if (pages[pageSnmp])
        device->SendSnmpUpdate(snmp);
    if (pages[pageSysLog] && device)
        device->SendSyslogUpdate(syslog);
    if (pages[pageRemoteControl] && device)
        device->SendRemoteControlUpdate(remote);
    // Last: the device reboots into the new protocol.
    if (pages[pageProtocol] && device)
        device->SendQwpConfigUpdate(qwp);
    // Taken before close(), as the password step comes afterwards and needs a window to report to;
    // that step is given local values alone.
    QWidget* owner = parentWidget();
    close();
    if (pages[pageRemoteControl] && form.UsePassword && device)
        Reported(owner, QStringLiteral("Storing the remote-control password"),
                 [&] { device->StoreRemotePass(remote.Conf.Password); });
}
