/*
 * Runs the call dialog of one channel, with m_logic holding the channel's data and rules and this
 * class moving them to and from the widgets. The constructor fills the pages, and picks in the
 * frames, the last calls or the contact picker come back through SetDestination or ApplyContact.
 * DoCall passes the destination to OnCall and closes the dialog on success. The picker, last-calls
 * and general windows are tracked by guarded pointers and released before the dialog goes.
 */
#include "calls/ui/ufmCallOnChannel.h"

#include "calls/udmCallOnChannel.h"
#include "config/uGeneralWindows.h"
#include "calls/ui/ufmLastCalls.h"
#include "device/uTCorvane.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/ui/uWindowKit.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"
#include "ui_ufmCallOnChannel.h"

#include <QCloseEvent>
#include <QScrollArea>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

using namespace corvane;

namespace corvane {

// One factory shared by the whole program and returned by reference so that it can be assigned. It
// starts empty, and until it is set BCallBookClick does nothing.
TContactPickerFactory& CallDialogContactPicker()
{
    static TContactPickerFactory factory;
    return factory;
}

// Starts with the regular general window; assigning through the reference replaces it for later
// openings.
TGeneralWindowFactory& CallDialogGeneralWindow()
{
    static TGeneralWindowFactory factory = &config::CreateGeneralWindow;
    return factory;
}

// The dialog deletes itself on closing, so the returned port must not be used after that.
TCallDialogPort* MakeCallDialog(const TCallDialogRequest& Request)
{
    return new TfmCallOnChannel(Request);
}

} // namespace corvane

namespace {
// Frames go above the page's closing spacer.
void AddToPage(QWidget* Box, QWidget* Frame)
{
    // The box must have a QVBoxLayout that ends in the spacer. With the spacer alone the count is
    // 1 and the frame goes in at 0; the next one sees 2 and goes in at 1, so frames keep the order
    // in which they were added.
    auto* layout = static_cast<QVBoxLayout*>(Box->layout());
    layout->insertWidget(layout->count() - 1, Frame);
}
} // namespace

TfmCallOnChannel::TfmCallOnChannel(const TCallDialogRequest& Request, QWidget* Owner)
    : QDialog(Owner, Qt::Tool)
    , ui(new Ui::TfmCallOnChannel)
    , m_logic(Request.Device, Request.Channel, Request.Devices, GetDateFormatIndicated())
    , m_opener(Request.Owner)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->BLastCalls->setVisible(false);
    // Both pages start hidden; FillQuickDestinations and TakeLineReplicas bring them out when the
    // logic has a use for them.
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->tsIP), false);
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->tsReplicas), false);
    ui->ListViewReplicas->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    connect(ui->PCall, &QPushButton::clicked, this, [this] { DoCall(); });
    connect(ui->ECall, &QLineEdit::returnPressed, this, [this] { DoCall(); });
    connect(ui->BCallBook, &QToolButton::clicked, this, [this] { BCallBookClick(); });
    connect(ui->BLastCalls, &QToolButton::clicked, this, [this] { BLastCallsClick(); });
    connect(ui->BGeneral, &QPushButton::clicked, this, [this] { BGeneralClick(); });
    // Connected before the pages are filled, so a page switch made by TakeLineReplicas also passes
    // through PageControlChange.
    connect(ui->PageControl, &QTabWidget::currentChanged, this, [this](int Index) { PageControlChange(Index); });
    m_logic.OnError = [this](const QString& Text) { MessageService::Tell(this, Text); };
    // The dialog cannot work without its device, so it goes when the device does.
    if (TCorvane* device = m_logic.Device())
        connect(device, &QObject::destroyed, this, [this] { close(); });

    // One pass: the pages are filled before the dialog is shown, without letting the loop run.
    ShowTexts();
    LoadDestination();
    FillContactsPage();
    FillQuickDestinations();
    TakeLineReplicas();
}

TfmCallOnChannel::~TfmCallOnChannel()
{
    // Covers a dialog deleted without being closed. After a normal close the pointers are already
    // null and the lists empty, so repeating the steps does nothing. The flag is set first so that
    // a general window ending now does not start RefreshAll.
    m_closed = true;
    ReleaseChildren();
    m_callFrames.Clear();
    m_contactFrames.Clear();
    m_equipmentFrames.Clear();
    delete ui;
}

int TfmCallOnChannel::DeviceId() const
{
    return m_logic.DeviceId();
}

QWidget* TfmCallOnChannel::PickerWindow() const
{
    return m_pickerWindow.data();
}

void TfmCallOnChannel::ShowDialog()
{
    // Made without a parent (the dispatcher frees it): kept above the window the dispatcher serves.
    corvane::KeepAboveOpener(this, m_opener);
    show();
    raise();
    activateWindow();
}

void TfmCallOnChannel::CloseDialog()
{
    close();
}

void TfmCallOnChannel::reject()
{
    // QDialog::reject would finish without a close event and so skip the release in closeEvent;
    // Escape therefore takes the same way as the close button.
    close();
}

void TfmCallOnChannel::closeEvent(QCloseEvent* Event)
{
    // A second close event finds the flag set and releases nothing again.
    if (!m_closed) {
        m_closed = true;
        ReleaseChildren();
        m_callFrames.Clear();
        m_contactFrames.Clear();
        m_equipmentFrames.Clear();
    }
    // Accepted here instead of being passed to QDialog::closeEvent, which would call reject and so
    // come back to close.
    Event->accept();
}

void TfmCallOnChannel::ReleaseChildren()
{
    // The children go unclosed: their closing would report to a dialog that is going.
    m_picker = nullptr;
    // m_picker is a plain pointer to the same object as this window and was cleared first; the
    // guarded pointers turn null by themselves when their windows are deleted.
    delete m_pickerWindow.data();
    for (QWidget* child : {static_cast<QWidget*>(m_lastCalls.data()), m_general.data()}) {
        if (child) {
            child->disconnect(this);
            delete child;
        }
    }
}

void TfmCallOnChannel::DisableDestination(const QString& Text)
{
    // The disabled state is also what LoadDestination checks, so this text survives later
    // refreshes.
    ui->ECall->setEnabled(false);
    ui->ECall->setText(Text);
}

void TfmCallOnChannel::ShowTexts()
{
    ui->LChannelMode->setText(m_logic.ChannelModeText());
    ui->lcodec->setText(m_logic.CodingText());
    ui->LCall->setText(m_logic.ChannelCaptionText());
    ui->LCorvane->setText(m_logic.DeviceDescription());
}

void TfmCallOnChannel::LoadDestination()
{
    // A channel that needs no destination keeps the text it was given.
    if (ui->ECall->isEnabled())
        ui->ECall->setText(m_logic.InitialDestination());
    if (m_lastCalls)
        m_lastCalls->ShowAll();
    FillCallsPage();
}

void TfmCallOnChannel::FillCallsPage()
{
    ui->ScrollCalls->setEnabled(false);
    m_callFrames.Clear();
    QString failure;
    const std::vector<TRegisteredCallView> calls = m_logic.RegisteredCalls(&failure);
    // A failed name look-up is reported, but the calls that were returned are still listed.
    if (!failure.isEmpty())
        ReportError(this, QStringLiteral("Finding the names of the callers"), failure);
    for (const TRegisteredCallView& call : calls) {
        auto* frame = m_callFrames.Add(new TfrRegisteredCall(call, ui->BoxCalls));
        frame->OnDestinationSelected = [this](const QString& Text) { SetDestination(Text); };
        AddToPage(ui->BoxCalls, frame);
    }
    ui->ScrollCalls->setEnabled(true);
}

void TfmCallOnChannel::FillContactsPage()
{
    ui->ScrollContacts->setEnabled(false);
    m_contactFrames.Clear();
    // The rebuild has to come before VisibleContacts, which hands out pointers to contacts rather
    // than copies.
    m_logic.RebuildContacts();
    for (const TContact* contact : m_logic.VisibleContacts()) {
        auto* frame = m_contactFrames.Add(new TfrContactCall(*contact, ui->BoxContacts));
        frame->OnContactSelected = [this](const TContact& Contact) { ApplyContact(Contact); };
        AddToPage(ui->BoxContacts, frame);
    }
    ui->ScrollContacts->setEnabled(true);
}

void TfmCallOnChannel::FillQuickDestinations()
{
    if (!m_logic.QuickDestinationsShown())
        return;
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->tsIP), true);
    ui->ScrollIP->setEnabled(false);
    m_equipmentFrames.Clear();
    for (const TEquipmentCallView& destination : m_logic.QuickDestinations()) {
        auto* frame = m_equipmentFrames.Add(new TfrEquipmentCall(destination, ui->BoxIP));
        frame->OnDestinationSelected = [this](const QString& Text) { SetDestination(Text); };
        AddToPage(ui->BoxIP, frame);
    }
    ui->ScrollIP->setEnabled(true);
}

void TfmCallOnChannel::TakeLineReplicas()
{
    // The replicas are copied from the line first, because the rows and both page decisions below
    // are read from that copy. The dialog jumps to the page only if it is visible and its first
    // replica is enabled.
    m_logic.CopyLineReplicas();
    ShowReplicas();
    const bool visible = m_logic.ReplicasPageVisible();
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->tsReplicas), visible);
    if (visible && m_logic.FirstReplicaEnabled())
        ui->PageControl->setCurrentWidget(ui->tsReplicas);
}

void TfmCallOnChannel::ShowReplicas()
{
    ui->ListViewReplicas->clear();
    for (const TReplicaRow& row : m_logic.ReplicaRows()) {
        auto* item = new QTreeWidgetItem(ui->ListViewReplicas);
        item->setText(1, row.Number);
        item->setText(2, row.Destination);
        item->setText(3, row.FecText);
        if (row.Fec)
            item->setIcon(3, QIcon(DrawTickPicture()));
    }
}

void TfmCallOnChannel::SetDestination(const QString& Text)
{
    // Serves picks from the calls page, the quick destinations and the last-calls window. Both
    // frame lists drop their colours, as a pick in one replaces a pick in the other.
    ui->ECall->setText(Text);
    m_callFrames.ResetColors();
    m_equipmentFrames.ResetColors();
}

void TfmCallOnChannel::ApplyContact(const TContact& Contact)
{
    m_contactFrames.ResetColors();
    // Stays false unless the logic sets it, in which case the replicas page is brought to the
    // front at the end.
    bool replicasActivated = false;
    QString text;
    // What was applied before a failing read stays, and is shown.
    if (Reported(this, QStringLiteral("Applying the contact %1").arg(Contact.Name),
                 [&] { text = m_logic.ApplyContact(Contact, replicasActivated); }))
        ui->ECall->setText(text);
    // Read again even after a failure, since part of the contact may already be in the channel;
    // only the destination text is left alone then.
    ui->LChannelMode->setText(m_logic.ChannelModeText());
    ui->lcodec->setText(m_logic.CodingText());
    // The contact may have switched the channel to raw RTP, or away from it.
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->tsReplicas), m_logic.ReplicasPageVisible());
    ShowReplicas();
    if (replicasActivated) {
        ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->tsReplicas), true);
        ui->PageControl->setCurrentWidget(ui->tsReplicas);
    }
}

void TfmCallOnChannel::DoCall()
{
    // OnCall can lead to this dialog being freed, so the guarded pointer is checked before close.
    // If the call throws, called stays false and the dialog remains open.
    QPointer<TfmCallOnChannel> self(this);
    bool called = false;
    // The destination not found: the dialog stays for another try.
    Reported(this, QStringLiteral("Calling %1").arg(ui->ECall->text()),
             [&] { called = m_logic.DoCall(ui->ECall->text(), OnCall); });
    if (called && self)
        close();
}

void TfmCallOnChannel::RefreshContacts()
{
    // An open picker shows the same device's book as the contacts page, so both are read again.
    if (m_picker)
        m_picker->RefreshSelectedBook();
    FillContactsPage();
}

void TfmCallOnChannel::BCallBookClick()
{
    TCorvane* device = m_logic.Device();
    // One picker at a time; with no device or no factory the click has no effect.
    if (m_pickerWindow || !device || !CallDialogContactPicker())
        return;
    TContactPickerRequest request;
    request.Owner = this;
    request.Device = device;
    request.IdCorvaneDDBB = DeviceId();
    request.Caption = m_logic.DeviceDescription();
    TContactPickerPort* picker = CallDialogContactPicker()(request);
    if (!picker || !picker->Window())
        return;
    m_picker = picker;
    m_pickerWindow = picker->Window();
    QWidget* window = m_pickerWindow.data();
    // The window is passed along so that DoCloseForm can tell which child has closed.
    corvane::WhenClosed(window, this, [this, window] { DoCloseForm(window); });
    corvane::GiveFocusBackOnClose(window, this);
    picker->OnContactSelected = [this](const TContact& Contact) { ApplyContact(Contact); };
    // The device is asked of the logic at each change instead of being captured, because it may
    // disappear while the picker is open; the change is then dropped. The id argument is ignored,
    // as the picker was opened for this device's book.
    picker->OnAddContacts = [this](int, TContactList& Contacts) {
        if (TCorvane* d = m_logic.Device())
            d->SendAddContacts(Contacts);
    };
    picker->OnModifyContacts = [this](int, TContactList& Contacts) {
        if (TCorvane* d = m_logic.Device())
            d->SendChangeContacts(Contacts);
    };
    picker->OnDeleteContacts = [this](int, TContactList& Contacts) {
        if (TCorvane* d = m_logic.Device())
            d->SendDeleteContacts(Contacts);
    };
    // Stays disabled until DoCloseForm sees this picker close.
    ui->BCallBook->setEnabled(false);
    m_pickerWindow->show();
}

void TfmCallOnChannel::BLastCallsClick()
{
    TCorvane* device = m_logic.Device();
    if (!device)
        return;
    corvane::OpenOnce<TfmLastCalls>(m_lastCalls, this, {ui->BLastCalls}, [this, device] {
        auto* window = new TfmLastCalls(this, m_logic.Channel(), device);
        window->OnCallSelected = [this](const QString& Text) { SetDestination(Text); };
        return window;
    }, corvane::TOpenMode::Show, [this] { DoCloseForm(nullptr); });
}

void TfmCallOnChannel::DoCloseForm(QObject* Form)
{
    // The null test stops a null Form from matching a pointer that is itself empty, so
    // DoCloseForm(nullptr) changes nothing.
    if (Form && Form == m_pickerWindow.data()) {
        m_picker = nullptr;
        m_pickerWindow.clear();
        ui->BCallBook->setEnabled(true);
    } else if (Form && Form == m_lastCalls.data()) {
        m_lastCalls.clear();
        ui->BLastCalls->setEnabled(true);
    }
}

void TfmCallOnChannel::BGeneralClick()
{
    TCorvane* device = m_logic.Device();
    // Only models 1 to 8 open the window; for 0 or 9, for instance, the click does nothing.
    if (!device || device->Model() < 1 || device->Model() > 8 || !CallDialogGeneralWindow())
        return;
    // Modal over this dialog; the channel may have changed in there: everything is read again once it is gone.
    corvane::OpenOnce<QWidget>(m_general, this, {ui->BGeneral},
                               [this, device] { return CallDialogGeneralWindow()(this, device); },
                               corvane::TOpenMode::Modal, [this] {
                                   if (!m_closed)
                                       RefreshAll();
                               });
}

void TfmCallOnChannel::RefreshAll()
{
    // Keeps the constructor's order: LoadDestination also refills the calls page, and the replicas
    // come last because they may change the current page.
    ShowTexts();
    LoadDestination();
    FillContactsPage();
    FillQuickDestinations();
    TakeLineReplicas();
}

void TfmCallOnChannel::PageControlChange(int Index)
{
    // Entering a page clears the colours of its earlier picks, while the replicas are listed
    // afresh from the logic. An index of -1 gives a null page, which matches none of them.
    QWidget* page = ui->PageControl->widget(Index);
    if (page == ui->tsCalls)
        m_callFrames.ResetColors();
    else if (page == ui->TsContacts)
        m_contactFrames.ResetColors();
    else if (page == ui->tsIP)
        m_equipmentFrames.ResetColors();
    else if (page == ui->tsReplicas)
        ShowReplicas();
}
