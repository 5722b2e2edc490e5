/*
 * Manages the coding profiles of devices: picking a device reads its profiles from the database,
 * and picking a profile shows its codings. New, edited, deleted and copied profiles are not sent
 * from here but emitted as signals for the opener to carry out. When a fleet is given, its reports
 * about the selected device read the list again, which can happen while a dialog or question is
 * open. Code that waits for an answer therefore works on copies or looks its profile up again by
 * identity. In picker mode the window only serves to choose a profile by double click.
 */
#include "calls/ui/ufmProfilesManagement.h"
#include "protocol/ui/uWindowKit.h"

#include "calls/ui/ufmProfilesCopyExiting.h"
#include "calls/ui/ufmProfilesInfo.h"
#include "calls/ui/ufmProfilesNew.h"
#include "device/uCorvaneFleet.h"
#include "protocol/uGuarded.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "storage/cdsIni.h"
#include "ui_ufmProfilesManagement.h"

#include <QCloseEvent>
#include <QItemSelectionModel>

using namespace corvane;

namespace {
const QString kGeneral = QStringLiteral("GENERAL");
// The constructor reads this key and SaveLayout writes it, so the two must keep using the same
// one.
const QString kLeftWidth = QStringLiteral("PROFILE_LEFT_W");
constexpr int kDesignLeftWidth = 220;
} // namespace

// Profiles dropped on another device: what is left to ask about and what is to be copied.
struct TfmProfilesManagement::TCopyRun {
    int Target = 0;
    QString TargetText;
    QString SourceText;
    std::vector<std::unique_ptr<TProfile>> Pending;
    // Index of the first pending profile not yet checked; entries before it were chosen, skipped
    // or are being asked about.
    size_t Next = 0;
    TProfileList Chosen;
};

// Connection must be valid, since LoadDevices reads through it before the constructor ends.
// Supported and Fleet may be null.
TfmProfilesManagement::TfmProfilesManagement(QWidget* Owner, const TdmADOConnection* Connection,
                                             const TAudioFormatsAOIPSupportedList* Supported,
                                             TCorvaneFleet* Fleet, const QString& Caption)
    : QDialog(Owner, corvane::kOverOpenerWindow)
    , ui(std::make_unique<Ui::TfmProfilesManagement>())
    , m_connection(Connection)
    , m_supported(Supported)
    , m_fleet(Fleet)
{
    ui->setupUi(this);
    if (!Caption.isEmpty())
        ui->LCaption->setText(Caption);
    // The models come before the connections below: setModel gives a view a new selection model,
    // and a connection to the former one would stay silent.
    ui->Tv1->setModel(&m_devices);
    ui->ListLProfiles->setModel(&m_profiles);
    ui->ListCoding->setModel(&m_codings);
    ui->ListCoding->setColumnHidden(TCodingsModel::ColFormat, true);

    // Keeps the design width when the stored one cannot be read.
    int left = kDesignLeftWidth;
    Guarded("reading the profiles window's layout",
            [&] { left = TdsIni().ReadInteger(kGeneral, kLeftWidth, kDesignLeftWidth); });
    // The floors keep both sides visible: a stored 20 becomes 50, and in a window 700 wide a left
    // side of 220 leaves 480 for the right.
    ui->Splitter->setSizes({std::max(left, 50), std::max(width() - left, 100)});

    connect(ui->BNewProfile, &QAction::triggered, this, &TfmProfilesManagement::BNewProfileClick);
    connect(ui->BEditProfile, &QAction::triggered, this, &TfmProfilesManagement::BEditProfileClick);
    connect(ui->BDeleteContact, &QAction::triggered, this, &TfmProfilesManagement::BDeleteContactClick);
    connect(ui->BCapacity, &QAction::triggered, this, &TfmProfilesManagement::BCapacityClick);
    connect(ui->BClose1, &QAction::triggered, this, &TfmProfilesManagement::BClose1Click);
    connect(ui->Tv1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfmProfilesManagement::Tv1Change);
    connect(ui->ListLProfiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfmProfilesManagement::ListLProfilesChange);
    connect(ui->ListLProfiles, &QAbstractItemView::doubleClicked, this,
            &TfmProfilesManagement::ListLProfilesDblClick);
    connect(&m_devices, &TProfileDevicesModel::profilesDropped, this, &TfmProfilesManagement::Tv1DragDrop);
    FollowFleet();
    // Runs last because selecting the first device fills the rest of the window through the
    // connections made above.
    LoadDevices();
}

TfmProfilesManagement::~TfmProfilesManagement() = default;

TfmProfilesNew* TfmProfilesManagement::NewDialog() const { return m_new.data(); }
TfmProfilesEdit* TfmProfilesManagement::EditDialog() const { return m_edit.data(); }
TfmProfilesInfo* TfmProfilesManagement::CapacityWindow() const { return m_info.data(); }
TfmProfilesCopyExiting* TfmProfilesManagement::CopyQuestion() const { return m_copyQuestion.data(); }

void TfmProfilesManagement::FollowFleet()
{
    // Without a fleet there are no live reports, and the connection state is read from the
    // database instead.
    if (!m_fleet)
        return;
    // The three reports differ only in their cause; the answer to each is to read the device's
    // list again.
    const auto reported = [this](TCorvane*, int id, TProfileList*) { DeviceReported(id); };
    connect(m_fleet, &TCorvaneFleet::profilesAdded, this, reported);
    connect(m_fleet, &TCorvaneFleet::profilesDeleted, this, reported);
    connect(m_fleet, &TCorvaneFleet::profilesChanged, this, reported);
    connect(m_fleet, &TCorvaneFleet::connected, this,
            [this](TCorvane* device, int, const QString&) { m_devices.SetConnected(device->DeviceId(), true); });
    // A dropped link takes the device's profile copies with it.
    connect(m_fleet, &TCorvaneFleet::disconnected, this, [this](TCorvane* device, int, const QString&) {
        m_devices.SetConnected(device->DeviceId(), false);
        DeviceReported(device->DeviceId());
    });
}

void TfmProfilesManagement::DeviceReported(int IdCorvaneDDBB)
{
    // Reports about other devices can be dropped, because Tv1Change reads a device's profiles
    // afresh when it is selected.
    if (IdCorvaneDDBB == SelectedDeviceId())
        ProfilesReceived();
}

int TfmProfilesManagement::SelectedDeviceId() const
{
    const TProfileDevicesModel::TRow* row = m_devices.Row(ui->Tv1->currentIndex().row());
    // -1 stands for no device; callers test for a negative id before they read or emit.
    return row ? row->IdCorvaneDDBB : -1;
}

QString TfmProfilesManagement::SelectedDeviceText() const
{
    const TProfileDevicesModel::TRow* row = m_devices.Row(ui->Tv1->currentIndex().row());
    return row ? row->Description : QString();
}

void TfmProfilesManagement::LoadDevices()
{
    std::vector<TProfileDevicesModel::TRow> rows;
    Reported(this, QStringLiteral("Reading the equipment list"), [&] {
        for (const TProfileEquipment& e : ReadProfileEquipment(*m_connection)) {
            bool connected = false;
            // The fleet knows the live link, so it is preferred. A device it does not hold counts
            // as disconnected.
            if (m_fleet) {
                const TCorvane* device = m_fleet->DeviceById(e.IdCorvaneDDBB);
                connected = device && device->IsConnected();
            } else {
                connected = IsEquipmentConnected(*m_connection, e.IdCorvaneDDBB);
            }
            rows.push_back({e.IdCorvaneDDBB, e.Description, connected});
        }
    });
    m_devices.SetDevices(std::move(rows));
    // Making row 0 current triggers Tv1Change. With no devices there is no such signal, so the
    // direct call empties the header and the lists.
    if (m_devices.rowCount() > 0)
        ui->Tv1->setCurrentIndex(m_devices.index(0));
    else
        Tv1Change();
}

const TAudioFormatsList* TfmProfilesManagement::SupportedOf(int IdCorvaneDDBB) const
{
    // The result points into the supported list, which has to outlive the dialogs that receive it.
    // Null means that there is no entry for the device.
    const TAudioFormatsAOIPSupported* entry = m_supported ? m_supported->FindById(IdCorvaneDDBB) : nullptr;
    return entry ? &entry->Formats : nullptr;
}

QString TfmProfilesManagement::FreeText() const
{
    return QString::number(kMaxProfiles - m_profiles.rowCount()) + QStringLiteral(" free of 10");
}

void TfmProfilesManagement::ShowHeader()
{
    ui->LSelected->setText(SelectedDeviceText());
    // Held within the gauge's limits even if a device reports more profiles than kMaxProfiles.
    ui->GaugeProfiles->setValue(std::clamp(m_profiles.rowCount(), 0, kMaxProfiles));
    ui->LFree->setText(FreeText());
}

// Refreshes everything that depends on the device, in order: profiles, header, codings, then the
// capacity window. It also serves reloads of the same device, after which the first profile is
// current again.
void TfmProfilesManagement::Tv1Change()
{
    // Emptied first so that the former device's profiles do not stay on show if no device is
    // selected.
    m_profiles.Clear();
    ui->LSelected->clear();
    const int id = SelectedDeviceId();
    if (id >= 0) {
        TProfilDDBBList read;
        Reported(this, QStringLiteral("Reading the device's profiles"),
                 [&] { ReadDeviceProfiles(*m_connection, id, read); });
        m_profiles.SetProfiles(id, read);
    }
    ShowHeader();
    // Making row 0 current fills the codings through ListLProfilesChange; an empty list gives no
    // such signal, so they are cleared here.
    if (m_profiles.rowCount() == 0)
        m_codings.Clear();
    else
        ui->ListLProfiles->setCurrentIndex(m_profiles.index(0));
    // m_info is null while no capacity window exists; an open one follows the selection.
    if (m_info)
        m_info->Rebuild(FreeText(), m_profiles.rowCount(), SelectedDeviceText(), m_profiles.Profiles());
}

void TfmProfilesManagement::ProfilesReceived() { Tv1Change(); }

void TfmProfilesManagement::ListLProfilesChange()
{
    const TProfileDDBB* p = m_profiles.Profile(ui->ListLProfiles->currentIndex().row());
    if (p)
        m_codings.SetFormats(p->Conf.Formats);
    else
        m_codings.Clear();
}

QList<int> TfmProfilesManagement::SelectedProfileRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : ui->ListLProfiles->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model returns rows in no promised order; sorting restores the order of the
    // list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString TfmProfilesManagement::SelectedProfileName() const
{
    const TProfileDDBB* p = m_profiles.Profile(ui->ListLProfiles->currentIndex().row());
    return p ? p->Conf.Name : QString();
}

void TfmProfilesManagement::SetPickerMode()
{
    // The handlers for new, edit, delete and drop test this flag themselves, so they do not rely
    // on the hidden actions alone.
    m_picker = true;
    for (QAction* a : {ui->BNewProfile, ui->BEditProfile, ui->BDeleteContact, ui->Divider1})
        a->setVisible(false);
}

void TfmProfilesManagement::ListLProfilesDblClick()
{
    // Outside picker mode a double click does nothing. After accept() the opener can ask
    // SelectedProfileName for the choice.
    if (m_picker && m_profiles.Profile(ui->ListLProfiles->currentIndex().row()))
        accept();
}

void TfmProfilesManagement::BNewProfileClick()
{
    const int id = SelectedDeviceId();
    if (m_picker || id < 0)
        return;
    // Id and text are taken now and captured, so the dialog keeps its device even if the selection
    // moves.
    const QString text = SelectedDeviceText();
    OpenOnce<TfmProfilesNew>(
        m_new, this, {ui->BNewProfile},
        [this, id, text] {
            auto* dialog = new TfmProfilesNew(this, SupportedOf(id), id, text, m_connection);
            // The dialog's signal is passed on as this window's own, so the opener needs to
            // connect only once.
            connect(dialog, &TfmProfilesNew::addProfiles, this,
                    [this](int device, TProfileList* list) { emit addProfiles(device, list); });
            return dialog;
        },
        TOpenMode::Modal);
}

void TfmProfilesManagement::BEditProfileClick()
{
    const int id = SelectedDeviceId();
    // Editing works on the current row, while deleting works on the whole selection.
    const TProfileDDBB* profile = m_profiles.Profile(ui->ListLProfiles->currentIndex().row());
    if (m_picker || id < 0 || !profile)
        return;
    const QString text = SelectedDeviceText();
    OpenOnce<TfmProfilesEdit>(
        m_edit, this, {ui->BEditProfile},
        [this, id, text, profile] {
            auto* dialog = new TfmProfilesEdit(this, *profile, SupportedOf(id), id, text, m_connection);
            connect(dialog, &TfmProfilesEdit::profileEdited, this, &TfmProfilesManagement::ProfileEdited);
            return dialog;
        },
        TOpenMode::Modal);
}

void TfmProfilesManagement::ProfileEdited(TProfileDDBB* Profile)
{
    // Looked up by id because the list may have been read again since the dialog opened. If the
    // profile is gone, the edit is dropped without a signal.
    const int row = m_profiles.RowOfProfile(Profile->IdProfile);
    TProfileDDBB* own = m_profiles.Profile(row);
    if (!own)
        return;
    own->Conf.Name = Profile->Conf.Name;
    own->Conf.Formats.Clear();
    TAudioFormatsList::CopyFormats(Profile->Conf.Formats, own->Conf.Formats);
    m_profiles.RowChanged(row);
    // The current row has not moved, so no signal would refresh the codings of the edited profile.
    if (ui->ListLProfiles->currentIndex().row() == row)
        ListLProfilesChange();
    // Emitted last, because a receiver may cause the list to be read again and own points into it.
    emit modifyProfile(own);
}

void TfmProfilesManagement::BDeleteContactClick()
{
    const int id = SelectedDeviceId();
    const QList<int> rows = SelectedProfileRows();
    if (m_picker || id < 0 || rows.isEmpty())
        return;
    // What is to go is taken now: the list may be read again while the question is open.
    QStringList objects;
    for (int r : rows)
        objects << m_profiles.Profile(r)->Name;
    const QString text = QStringLiteral("Delete selected %1 from %2? ")
                             .arg(rows.size() == 1 ? QStringLiteral("profile") : QStringLiteral("profiles"),
                                  SelectedDeviceText());
    // The callback may run after this window is gone, hence the guarded pointer. The captured id
    // keeps the deletion on the device named in the question.
    MessageService::Ask(this, text, MessageService::TButtons::OkCancel,
                        [self = QPointer<TfmProfilesManagement>(this), id, objects](bool ok) {
                            if (!ok || !self)
                                return;
                            // Lives only for the duration of the signal, so receivers must not
                            // keep the pointer. The shown list is left alone here; with a fleet,
                            // its report of the deletion refreshes it.
                            TProfileList list;
                            for (const QString& object : objects) {
                                auto p = std::make_unique<TProfile>();
                                p->Name = object;
                                list.Add(std::move(p));
                            }
                            emit self->deleteProfiles(id, &list);
                        });
}

void TfmProfilesManagement::BCapacityClick()
{
    if (m_info)
        m_info->close();
    OpenOnce<TfmProfilesInfo>(m_info, this, {ui->BCapacity}, [this] {
        return new TfmProfilesInfo(this, 0, -1, FreeText(), m_profiles.rowCount(), SelectedDeviceText(),
                                   m_profiles.Profiles());
    });
    // Takes the focus back to the manager; the capacity window stays visible through its own
    // stay-on-top flag.
    activateWindow();
}

void TfmProfilesManagement::BClose1Click() { close(); }

// Checks the drop, copies the dragged profiles into a run and asks once for the whole group.
// Nothing is emitted here: CopyNext does that after the name conflicts are settled.
void TfmProfilesManagement::Tv1DragDrop(int TargetRow, const TProfileRowsDrag& Drag)
{
    const TProfileDevicesModel::TRow* target = m_devices.Row(TargetRow);
    // Only rows of the list shown now.
    if (!target || Drag.IdCorvaneDDBB != m_profiles.DeviceId() || Drag.Profiles.isEmpty() || m_picker)
        return;
    if (target->IdCorvaneDDBB == SelectedDeviceId()) {
        MessageService::Tell(this, QStringLiteral("Same equipment. Select another one."));
        return;
    }
    // The state is read afresh rather than taken from the row, and stays false for a device the
    // fleet does not hold.
    bool connected = false;
    const int targetId = target->IdCorvaneDDBB;
    if (!Reported(this, QStringLiteral("Reading the equipment's state"), [&] {
            if (m_fleet) {
                const TCorvane* device = m_fleet->DeviceById(targetId);
                connected = device && device->IsConnected();
            } else {
                connected = IsEquipmentConnected(*m_connection, targetId);
            }
        }))
        return;
    if (!connected) {
        MessageService::Tell(this, target->Description + QStringLiteral(" is disconnected. Select another one."));
        return;
    }
    auto run = std::make_shared<TCopyRun>();
    run->Target = targetId;
    run->TargetText = target->Description;
    run->SourceText = SelectedDeviceText();
    // Copies made now: the list shown may be read again while questions are open.
    // Found again by identity: the list may have been read again during the drag.
    for (const QString& objectName : Drag.Profiles) {
        const TProfileDDBB* p = m_profiles.Profile(m_profiles.RowOfObject(objectName));
        // A profile that has vanished is left out, so the question counts what is really there:
        // three dragged with one gone asks about 2.
        if (!p)
            continue;
        auto copy = std::make_unique<TProfile>();
        // Name and codings are what a copy carries; the source's object name and database id are
        // not taken along.
        copy->Conf.Name = p->Conf.Name;
        TAudioFormatsList::CopyFormats(p->Conf.Formats, copy->Conf.Formats);
        run->Pending.push_back(std::move(copy));
    }
    if (run->Pending.empty())
        return;
    const QString question = QStringLiteral("Do you want to copy %1 profiles(s) to %2?")
                                 .arg(run->Pending.size())
                                 .arg(run->TargetText);
    MessageService::Ask(this, question, MessageService::TButtons::OkCancel,
                        [self = QPointer<TfmProfilesManagement>(this), run](bool ok) {
                            if (ok && self)
                                self->CopyNext(run);
                        });
}

// Works through the pending profiles until one needs an answer, then returns; the answer calls it
// again. With A, B and C pending and B already on the target, A is chosen, the question for B
// opens with Next at 2, and the next call goes on at C. The chosen ones go out in a single signal
// at the end.
void TfmProfilesManagement::CopyNext(std::shared_ptr<TCopyRun> Run)
{
    while (Run->Next < Run->Pending.size()) {
        // Next moves on before the check, so a resumed run does not ask about the same profile
        // again.
        std::unique_ptr<TProfile>& p = Run->Pending[Run->Next++];
        bool exists = false;
        // A failed check ends the run, and profiles chosen so far are not emitted either.
        if (!Reported(this, QStringLiteral("Checking the profile names"),
                      [&] { exists = ProfileNameExists(*m_connection, Run->Target, p->Conf.Name); }))
            return;
        if (!exists) {
            Run->Chosen.Add(std::move(p));
            continue;
        }
        // The same name is given for both sides, since equal names are what led to the question.
        auto* question = new TfmProfilesCopyExiting(this, p->Conf.Name, Run->TargetText, p->Conf.Name,
                                                    Run->SourceText);
        question->setAttribute(Qt::WA_DeleteOnClose);
        m_copyQuestion = question;
        GiveFocusBackOnClose(question, this);
        // Kept as an index of its own because Next will have moved on when later questions are
        // answered.
        const size_t index = Run->Next - 1;
        // Cancel counts as skipping this one profile, because the choice stays at ChoiceSkip; the
        // run still goes on with the next.
        connect(question, &QDialog::finished, this, [this, Run, question, index] {
            if (question->Choice() == TfmProfilesCopyExiting::ChoiceKeepBoth)
                Run->Chosen.Add(std::move(Run->Pending[index]));
            CopyNext(Run);
        });
        question->open();
        return;
    }
    // Skipping all of them sends no signal. The list is cleared right after, so receivers must
    // take its contents during the call.
    if (Run->Chosen.Count() > 0)
        emit addProfiles(Run->Target, &Run->Chosen);
    Run->Chosen.Clear();
}

void TfmProfilesManagement::SaveLayout()
{
    // Both done() and closeEvent() come here, and QDialog's close handling leads on to done(), so
    // the flag keeps it to one write per window.
    if (m_layoutSaved)
        return;
    // Set before the write, so a failed write is not tried a second time.
    m_layoutSaved = true;
    const QList<int> sizes = ui->Splitter->sizes();
    // The first size is the left side, the value the constructor reads back.
    if (!sizes.isEmpty())
        Guarded("storing the profiles window's layout",
                [&] { TdsIni().WriteInteger(kGeneral, kLeftWidth, sizes.first()); });
}

void TfmProfilesManagement::done(int Result)
{
    // Covers accept(), reject() and Escape, which can end the dialog without a close event.
    SaveLayout();
    QDialog::done(Result);
}

void TfmProfilesManagement::closeEvent(QCloseEvent* Event)
{
    SaveLayout();
    QDialog::closeEvent(Event);
}
