/*
 * Builds a profile from a typed name and an ordered list of codings, either as a new one or as a
 * change to an existing one. The picker feeds codings into m_chosen, the buttons reorder or remove
 * them there, and BAddClick checks the input, asks the database whether the name is taken and only
 * then emits the result. The edit dialog reuses all of this and replaces just BAddClick, working
 * on its own copy of the profile.
 */
#include "calls/ui/ufmProfilesNew.h"

#include "calls/ui/ufmProfilesNEWSelectCoding.h"
#include "config/uDialogKit.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "storage/uProfileOperations.h"
#include "ui_ufmProfilesNew.h"

#include <QItemSelectionModel>

using namespace corvane;

// Compares against plain ASCII ranges, so an accented letter such as é is refused although
// QChar::isLetter would accept it.
bool IsProfileDescriptionChar(QChar C)
{
    const char16_t u = C.unicode();
    return u == ' ' || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

TfmProfilesNew::TfmProfilesNew(QWidget* Owner, const TAudioFormatsList* Supported, int DeviceId,
                               const QString& DeviceDescription, const TdmADOConnection* Connection)
    : QDialog(Owner)
    , ui(std::make_unique<Ui::TfmProfilesNew>())
    , m_deviceId(DeviceId)
    , m_description(DeviceDescription)
    , m_connection(Connection)
{
    ui->setupUi(this);
    if (Supported)
        TAudioFormatsList::CopyFormats(*Supported, m_supported);
    ui->LCorvane->setText(DeviceDescription);
    MakeFilteredEdit(ui->EDesc1, IsProfileDescriptionChar);
    ui->ListCoding->setModel(&m_chosen);
    ui->ListCoding->setColumnHidden(TCodingsModel::ColFormat, true);
    // SelectedRow depends on both the current index and the selection, and either can change
    // without the other, so both signals refresh the arrow buttons.
    connect(ui->ListCoding->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfmProfilesNew::ListCodingChange);
    connect(ui->ListCoding->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfmProfilesNew::ListCodingChange);
    // A selection model drops its selection on a model reset without emitting its own signals;
    // without this connection the arrows would keep their old state after the list is refilled or
    // cleared.
    connect(&m_chosen, &QAbstractItemModel::modelReset, this, &TfmProfilesNew::ListCodingChange);
    connect(ui->BAddCodec, &QPushButton::clicked, this, &TfmProfilesNew::BAddCodecClick);
    connect(ui->B2, &QPushButton::clicked, this, &TfmProfilesNew::B2Click);
    connect(ui->BUp, &QToolButton::clicked, this, &TfmProfilesNew::BUpClick);
    connect(ui->BDown, &QToolButton::clicked, this, &TfmProfilesNew::BDownClick);
    // BAddClick is virtual, so in the edit dialog the same button runs the override.
    connect(ui->BAdd, &QPushButton::clicked, this, [this] { BAddClick(); });
    connect(ui->B5, &QPushButton::clicked, this, &TfmProfilesNew::B5Click);
}

TfmProfilesNew::~TfmProfilesNew() = default;

TfmProfilesNEWSelectCoding* TfmProfilesNew::Picker() const { return m_picker.data(); }

void TfmProfilesNew::BAddCodecClick()
{
    // The QPointer turns null once the picker is destroyed, so a click is ignored only while one
    // exists.
    if (m_picker)
        return;
    OpenOnce<TfmProfilesNEWSelectCoding>(
        m_picker, this, {ui->BAddCodec},
        [this] {
            auto* picker = new TfmProfilesNEWSelectCoding(this, m_supported, m_deviceId, m_description);
            // The device id in the signal is dropped because the picker was created with this
            // dialog's own m_deviceId.
            connect(picker, &TfmProfilesNEWSelectCoding::formatsSelected, this,
                    [this](int, const TAudioFormatsList& formats) { FormatsAdded(formats); });
            return picker;
        },
        TOpenMode::Modal);
}

void TfmProfilesNew::FormatsAdded(const TAudioFormatsList& Formats) { m_chosen.AddMissing(Formats); }

void TfmProfilesNew::B2Click()
{
    // The row numbers are collected before anything is removed, in the order the selection gives
    // them, which need not be ascending.
    QList<int> rows;
    for (const QModelIndex& i : ui->ListCoding->selectionModel()->selectedRows())
        rows << i.row();
    m_chosen.RemoveCodingRows(rows);
}

// A row can stay current after it is deselected, for instance by a Ctrl+click; it then counts as
// no row, so the arrows do not act on something that isn't highlighted.
int TfmProfilesNew::SelectedRow() const
{
    const QModelIndex current = ui->ListCoding->currentIndex();
    if (!current.isValid() || !ui->ListCoding->selectionModel()->isRowSelected(current.row(), {}))
        return -1;
    return current.row();
}

// With three codings, row 0 enables only Down, row 1 both and row 2 only Up. With no row (-1) or a
// single coding both are off.
void TfmProfilesNew::ListCodingChange()
{
    const int row = SelectedRow();
    ui->BUp->setEnabled(row > 0);
    ui->BDown->setEnabled(row >= 0 && row < m_chosen.rowCount() - 1);
}

void TfmProfilesNew::SelectRow(int Row)
{
    const QModelIndex index = m_chosen.index(Row, TCodingsModel::ColType);
    // The Rows flag selects every column, the hidden one included; isRowSelected requires the full
    // row, so SelectedRow would return -1 without it.
    ui->ListCoding->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // If this row is already current and selected, the selection model emits nothing, so the
    // arrows are refreshed directly.
    ListCodingChange();
}

void TfmProfilesNew::BUpClick()
{
    const int row = SelectedRow();
    // The selection follows the moved coding: row 2 becomes row 1 and stays selected, so repeated
    // clicks carry the same coding further up.
    if (m_chosen.MoveCoding(row, -1))
        SelectRow(row - 1);
}

void TfmProfilesNew::BDownClick()
{
    const int row = SelectedRow();
    if (m_chosen.MoveCoding(row, 1))
        SelectRow(row + 1);
}

bool TfmProfilesNew::CheckFilled()
{
    if (!ui->EDesc1->text().isEmpty() && m_chosen.rowCount() > 0)
        return true;
    MessageService::Tell(this, QStringLiteral("Please, insert description and at least one encode format."));
    return false;
}

// The input check comes first, so an incomplete profile costs no database query. Each early return
// leaves the name and codings in place for correction.
void TfmProfilesNew::BAddClick()
{
    if (!CheckFilled())
        return;
    const QString name = ui->EDesc1->text();
    bool exists = false;
    // The value of exists counts only when Reported returns true; on false the method stops before
    // anything is emitted.
    if (!Reported(this, QStringLiteral("Checking the profile name"),
                  [&] { exists = ProfileNameExists(*m_connection, m_deviceId, name); }))
        return;
    if (exists) {
        MessageService::Tell(this, QStringLiteral("Existing profile name."));
        return;
    }
    TProfileList list;
    auto profile = std::make_unique<TProfile>();
    profile->Conf.Name = name;
    TAudioFormatsList::CopyFormats(m_chosen.Formats(), profile->Conf.Formats);
    list.Add(std::move(profile));
    // A slot may delete this dialog during the emit, so the guard is tested before any member is
    // touched. The list is a local and is destroyed on return, so receivers must be connected
    // directly and take copies of what they keep.
    QPointer<TfmProfilesNew> self(this);
    emit addProfiles(m_deviceId, &list);
    if (!self)
        return;
    // Ready for the next profile.
    m_chosen.Clear();
    ui->EDesc1->clear();
}

void TfmProfilesNew::B5Click() { close(); }

// ---------------------------------------------------------------- edit

TfmProfilesEdit::TfmProfilesEdit(QWidget* Owner, const TProfileDDBB& Profile, const TAudioFormatsList* Supported,
                                 int DeviceId, const QString& DeviceDescription, const TdmADOConnection* Connection)
    : TfmProfilesNew(Owner, Supported, DeviceId, DeviceDescription, Connection)
    , m_copy(std::make_unique<TProfileDDBB>())
{
    // The ids and both names are copied field by field. Applying later changes only Conf, so the
    // receiver still gets the ids and Name the profile came with.
    m_copy->IdProfile = Profile.IdProfile;
    m_copy->IdCorvaneDDBB = Profile.IdCorvaneDDBB;
    m_copy->Name = Profile.Name;
    m_copy->Conf.Name = Profile.Conf.Name;
    TAudioFormatsList::CopyFormats(Profile.Conf.Formats, m_copy->Conf.Formats);
    setWindowTitle(QStringLiteral("Edit Encoding Profile:"));
    ui->LInsert->setText(QStringLiteral("Profile connection values :"));
    ui->BAdd->setText(QStringLiteral("Apply"));
    // Shown as it is stored: the filter refuses only what the user types.
    ui->EDesc1->setText(Profile.Conf.Name);
    m_chosen.SetFormats(Profile.Conf.Formats);
}

TfmProfilesEdit::~TfmProfilesEdit() = default;

void TfmProfilesEdit::BAddClick()
{
    if (!CheckFilled())
        return;
    const QString name = ui->EDesc1->text();
    bool exists = false;
    if (!Reported(this, QStringLiteral("Checking the profile name"), [&] {
            exists = ProfileNameExistsOther(*m_connection, m_deviceId, m_copy->IdProfile, name);
        }))
        return;
    if (exists) {
        MessageService::Tell(this, QStringLiteral("Existing profile name."));
        return;
    }
    m_copy->Conf.Name = name;
    // Clearing first leaves the copy with the chosen codings alone, however CopyFormats treats a
    // target that already holds some.
    m_copy->Conf.Formats.Clear();
    TAudioFormatsList::CopyFormats(m_chosen.Formats(), m_copy->Conf.Formats);
    QPointer<TfmProfilesEdit> self(this);
    // The pointer refers to the copy owned by this dialog, so it dies with the dialog if a slot
    // deletes it; close runs only when the dialog is still there.
    emit profileEdited(m_copy.get());
    if (self)
        close();
}
