/*
 * Edits one channel's call settings through two forms: a full one with a backup interface, and a
 * one-channel one with a permanent call. A shared base keeps pointers to the controls both forms
 * have and loads, checks and writes them. Each constructor sets up its form, calls BuildCommon()
 * and ends with LoadValues(); loading writes through the stored pointers, so that order matters.
 * Clicks change fields of the dialog, and ApplyChecked() checks the numbers, writes the channel in
 * the device model and lets SendAndFollow() send it and close. Picking a backup interface is
 * different: it reaches the device at once.
 */
#include "config/ufmChannelAdvanced.h"
#include "config/ufmChannelIFAOIP.h"

#include "ui_ufmChannelAdvanced.h"
#include "ui_ufmChannelAdvancedOstrand.h"

#include "calls/ufmCallOnChannelOpeners.h"
#include "config/uAdvancedRules.h"
#include "config/uGeneralRules.h"
#include "config/ufmChannelIFISDN.h"
#include "config/ufmChannelIFV35.h"
#include "config/ufmCodingSelection.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uOpenOnce.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "device/ui/uListGridFollow.h"
#include "storage/udmDataSettings.h"

#include <QSignalBlocker>

namespace corvane::config {

namespace {

const QString kSelectInterface = QStringLiteral("Please, select an interface for backup.");
const QString kSelectCodec = QStringLiteral("Select a codec backup,");

} // namespace

TChannelAdvancedBase::TChannelAdvancedBase(QWidget* Owner, int ChannelIndex, TCorvane* Device)
    : TDeviceDialog(Owner, Device, ChannelIndex)
{
}

// Null when there is no device, so callers test the result before using it. The pointer leads into
// the device's own data, not to a copy, and a later read through it sees what has changed there.
const TChannelConfig* TChannelAdvancedBase::Channel() const
{
    return Device() ? &Device()->Info().DeviceLists.Channels.GetItem(ChannelIndex()).Config : nullptr;
}

TChannelConfig* TChannelAdvancedBase::EditChannel() const
{
    return Device() ? &Device()->EditInfo().DeviceLists.Channels.GetItem(ChannelIndex()).Config : nullptr;
}

// Called from the derived constructors after setupUi(), not from the base constructor, because the
// controls do not exist before that. What is decided here from the main interface type (smart RTP,
// AoIP line, audio profile) is not worked out again by LoadCommon().
void TChannelAdvancedBase::BuildCommon(const TCommonControls& Controls, bool OneChannelDialog, bool HangUpActive)
{
    K = Controls;
    if (!Device())
        return;
    K.LCorvane->setText(DeviceDescription());
    K.LInfoChannel->setText(AdvancedCaption(ChannelIndex(), Device()->Model(), OneChannelDialog));
    const int main = Device()->GetChannelInterfaceType(ChannelIndex());
    // A raw RTP channel swaps panels: auto-answer and audio profile are hidden and the smart RTP
    // switch takes their place.
    FSmartRtpShown = IsRawRtpCode(main);
    K.PanelAutoanswer->setVisible(!FSmartRtpShown);
    K.PanelAudioProfile->setVisible(!FSmartRtpShown);
    K.PanelAutoRTP->setVisible(FSmartRtpShown);
    FAoipLine = SmartRtpLineOf(main);
    FProfileActive = Device()->CanApplyProfileToIncoming(ChannelIndex());
    SetLabelOn(K.LAudioProfile, FProfileActive, kGreyLabel);
    K.ImgAudioProfile->setEnabled(FProfileActive);
    for (QLabel* l : {K.LAutoHangUp, K.LAutoHangUpAfter, K.LAutoHangUpSeconds})
        SetLabelOn(l, HangUpActive, kSilverLabel);
    K.EAuotHangUpTime->setEnabled(HangUpActive);
    K.ImgAutoHangUp->setEnabled(HangUpActive);

    // These handlers change only the dialog's own flags and pictures. Nothing is written to the
    // channel until ApplyChecked() runs, so Cancel has nothing to undo here.
    connect(K.ImgAutoanswer, &QToolButton::clicked, this, [this] {
        FAutoAnswer = !FAutoAnswer;
        ShowAutoAnswer();
    });
    connect(K.imgAutoRTP, &QToolButton::clicked, this, [this] {
        FSmartRtp = !FSmartRtp;
        ShowToggle(K.imgAutoRTP, FSmartRtp);
    });
    connect(K.ImgAudioProfile, &QToolButton::clicked, this, [this] {
        FAudioProfile = !FAudioProfile;
        ShowToggle(K.ImgAudioProfile, FAudioProfile);
    });
    connect(K.ImgAutoHangUp, &QToolButton::clicked, this, [this] {
        FAutoHangUp = !FAutoHangUp;
        ShowToggle(K.ImgAutoHangUp, FAutoHangUp);
    });
    connect(K.ImgAutoRedial, &QToolButton::clicked, this, [this] {
        FRecallState = RecallToggled(FRecallState);
        ShowRecall();
    });
}

void TChannelAdvancedBase::LoadCommon()
{
    const TChannelConfig* c = Channel();
    if (!c)
        return;
    FRecallState = c->auto_recall_mode;
    ShowRecall();
    K.EAuotHangUpTime->setText(QString::number(c->auto_hangup_time));
    FAutoHangUp = c->auto_hangup;
    ShowToggle(K.ImgAutoHangUp, FAutoHangUp);
    FAutoAnswer = c->auto_answer;
    ShowAutoAnswer();
    const TDeviceAOIP& aoip = Device()->Info().DeviceLists.Interfaces.Aoip;
    FSmartRtp = FAoipLine == 0 ? aoip.Line1.Config.auto_rtp_connect
              : FAoipLine == 1 ? aoip.Line2.Config.auto_rtp_connect
                               : false;
    // Kept beside the live flag so that SendAndFollow() can tell a change by the user from a value
    // that was merely loaded.
    FSmartRtpLoaded = FSmartRtp;
    ShowToggle(K.imgAutoRTP, FSmartRtp);
    // When the profile cannot be applied the flag is not loaded, and WriteCommon() skips it under
    // the same condition, so the stored setting stays as it is.
    if (FProfileActive)
        FAudioProfile = c->apply_audio_profile_incoming;
    ShowToggle(K.ImgAudioProfile, FAudioProfile);
}

// Switching off empties and disables the caller fields; switching on fills them again from the
// channel, not from what was typed. If the channel holds 100 and the user types 200, then switches
// off and on, the field shows 100.
void TChannelAdvancedBase::ShowAutoAnswer()
{
    ShowToggle(K.ImgAutoanswer, FAutoAnswer);
    SetLabelOn(K.LAutoAnswerNumber, FAutoAnswer, kGreyLabel);
    const TChannelConfig* c = Channel();
    const QString callers[2] = {c ? c->auto_answer_caller : QString(), c ? c->auto_answer_caller2 : QString()};
    QLineEdit* fields[2] = {K.EAutoAnserTfl1, K.EAutoAnserTfl2};
    for (int i = 0; i < 2; ++i) {
        // A form may have no second caller field, and its pointer is then null.
        if (!fields[i])
            continue;
        fields[i]->setEnabled(FAutoAnswer);
        fields[i]->setText(FAutoAnswer ? callers[i] : QString());
    }
}

// ShowRecallList() is left to the derived dialog, as the two forms show the recall state
// differently. It is reached from LoadValues() in the derived constructor, when the derived
// version is already in force.
void TChannelAdvancedBase::ShowRecall()
{
    ShowToggle(K.ImgAutoRedial, RecallViewOf(FRecallState).Yes);
    ShowRecallList();
}

// Tells the user which text is not a whole number and returns false. Callers stop there, so a bad
// entry leads to one message and no write.
bool TChannelAdvancedBase::CheckNumber(QLineEdit* Edit, qint32& Value)
{
    if (ParseWholeNumber(Edit->text(), Value))
        return true;
    Tell(NotAnIntegerMessage(Edit->text()));
    return false;
}

// The time is checked only while auto hang-up is on. With it off and "abc" in the field this
// returns true, HangUpTime keeps the caller's 0, and WriteCommon() leaves the stored time alone.
bool TChannelAdvancedBase::CheckCommon(qint32& HangUpTime)
{
    return !FAutoHangUp || CheckNumber(K.EAuotHangUpTime, HangUpTime);
}

void TChannelAdvancedBase::WriteCommon(TChannelConfig& Config, qint32 HangUpTime) const
{
    Config.SetAutoAnswer(FAutoAnswer);
    // With auto-answer off the fields have been emptied by ShowAutoAnswer(). Writing them then
    // would erase the stored callers, so they are left untouched.
    if (FAutoAnswer) {
        Config.SetAutoAnswerCaller(K.EAutoAnserTfl1->text());
        if (K.EAutoAnserTfl2)
            Config.SetAutoAnswerCaller2(K.EAutoAnserTfl2->text());
    }
    if (FProfileActive)
        Config.SetApplyAudioProfileIncoming(FAudioProfile);
    Config.SetAutoHangup(FAutoHangUp);
    if (FAutoHangUp)
        Config.SetAutoHangupTime(HangUpTime);
}

// Expects the channel in the model to be written already. Sends it, then the smart RTP change if
// there is one, closes the dialog and last of all refreshes the channel in the list grid.
void TChannelAdvancedBase::SendAndFollow()
{
    // The device and the channel number are held in locals so that nothing after close() reads the
    // dialog. The guarded pointer also turns null if the device goes away meanwhile, which is why
    // it is tested again below.
    const QPointer<TCorvane> device = Device();
    const int ch = ChannelIndex();
    if (device) {
        TCorvaneInformation& info = device->EditInfo();
        device->SendChannelConfig(info.DeviceLists.Channels.GetItem(ch));
        TDeviceAOIP& aoip = info.DeviceLists.Interfaces.Aoip;
        TDeviceAOIPLineConfig* line = FAoipLine == 0 ? &aoip.Line1.Config
                                    : FAoipLine == 1 ? &aoip.Line2.Config
                                                     : nullptr;
        // The line's reports do not reload this dialog: only the user's change goes out.
        if (FSmartRtpShown && line && FSmartRtp != FSmartRtpLoaded && line->auto_rtp_connect != FSmartRtp) {
            line->SetAutoRtpConnect(FSmartRtp);
            device->SendInterfaceUpdate(aoip.Name, interfaceKindAoip);
        }
    }
    close();
    if (device)
        FollowChannelInListGrid(*device, ch, listGridRecallMode);
}

// The two generated form classes have no common base type, so the base dialog cannot take either
// of them directly. This copies the control pointers by name into one structure; a control renamed
// in either form fails here at compile time.
template <typename Form>
TChannelAdvancedBase::TCommonControls TChannelAdvancedBase::CommonControlsOf(Form& F)
{
    TCommonControls k;
    k.PanelAutoanswer = F.PanelAutoanswer;
    k.ImgAutoanswer = F.ImgAutoanswer;
    k.LAutoAnswerNumber = F.LAutoAnswerNumber;
    k.EAutoAnserTfl1 = F.EAutoAnserTfl1;
    // Lets a form without a second caller field compile as well. ShowAutoAnswer() and
    // WriteCommon() test the pointer before they use it.
    if constexpr (requires { F.EAutoAnserTfl2; })
        k.EAutoAnserTfl2 = F.EAutoAnserTfl2;
    k.PanelAutoRTP = F.PanelAutoRTP;
    k.imgAutoRTP = F.imgAutoRTP;
    k.PanelAudioProfile = F.PanelAudioProfile;
    k.LAudioProfile = F.LAudioProfile;
    k.ImgAudioProfile = F.ImgAudioProfile;
    k.LAutoHangUp = F.LAutoHangUp;
    k.LAutoHangUpAfter = F.LAutoHangUpAfter;
    k.LAutoHangUpSeconds = F.LAutoHangUpSeconds;
    k.ImgAutoHangUp = F.ImgAutoHangUp;
    k.EAuotHangUpTime = F.EAuotHangUpTime;
    k.ImgAutoRedial = F.ImgAutoRedial;
    k.LInfoChannel = F.LInfoChannel;
    k.LCorvane = F.LCorvane;
    return k;
}

} // namespace corvane::config

using namespace corvane::config;

// ------------------------------------------------------------ full dialog

TfmChannelAdvanced::TfmChannelAdvanced(QWidget* Owner, const TInterfaceTypeEquipment& MainEntry, int ChannelIndex,
                                       TCorvane* Device)
    : TChannelAdvancedBase(Owner, ChannelIndex, Device)
    , ui(std::make_unique<Ui::TfmChannelAdvanced>())
    , FMainEntry(MainEntry)
{
    ui->setupUi(this);
    // The row order matters: ShowRecallList() selects by the row number RecallViewOf() gives, and
    // ApplyChecked() hands the current row to RecallModeOfChoice().
    ui->COnStartUp->addItems({QStringLiteral("Automatic redial last call"),
                              QStringLiteral("Automatic redial last interrupted call"),
                              QStringLiteral("Automatic redial last interrupted call if outgoing")});
    ui->COnStartUp->setCurrentIndex(-1);
    // Auto hang-up applies to AoIP main call types only.
    BuildCommon(CommonControlsOf(*ui), false, FMainEntry.InterfaceKind == interfaceKindAoip);
    // The second caller only for ISDN at 128k.
    const bool two = FMainEntry.TypeCode == interfaceTypeIsdn1Both || FMainEntry.TypeCode == interfaceTypeIsdn2Both;
    ui->EAutoAnserTfl2->setVisible(two);
    ui->LLeaveBlank->setVisible(true);

    // The switch goes through the full backup load, which fills the fields from the channel again.
    // Backup values typed but not yet applied are replaced by the stored ones.
    connect(ui->ImgAutomaticBackup, &QToolButton::clicked, this, [this] {
        FAutomaticBackup = !FAutomaticBackup;
        LoadBackupSettings();
    });
    // activated: the user's choice only; filling and selecting from code raise nothing.
    connect(ui->CComboInterfaceDevice, &QComboBox::activated, this, &TfmChannelAdvanced::CComboInterfaceDeviceChange);
    connect(ui->BIFSetup, &QPushButton::clicked, this, &TfmChannelAdvanced::BIFSetupClick);
    connect(ui->BSelectCodec, &QPushButton::clicked, this, &TfmChannelAdvanced::BSelectCodecClick);
    connect(ui->BContact, &QPushButton::clicked, this, &TfmChannelAdvanced::BContactClick);
    connect(ui->BOk, &QPushButton::clicked, this, &TfmChannelAdvanced::ApplyChecked);
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    // The opener reloads its channel children on either channel's report.
    ReloadOnEveryChannel(&TCorvane::channelConfiguration);
    // The parameter may be null, and there is then no object whose signals could be connected.
    if (Device) {
        for (auto signal : {&TCorvane::contactsAdded, &TCorvane::contactsDeleted, &TCorvane::contactsChanged})
            connect(Device, signal, this, [this] { RefreshContactBook(); });
        connect(Device, &TCorvane::contactListReceived, this, [this] { RefreshContactBook(); });
    }
    LoadValues();
}

// The children are removed while ui and the other members still exist. Left to the QWidget base
// they would be deleted after those members, and a late callback would reach a form that is gone.
TfmChannelAdvanced::~TfmChannelAdvanced()
{
    Closing();
}

// The order counts: LoadBackupSettings() looks for the stored interface in FBackupEntries, which
// FillBackupList() has to fill first, and it reads FAutomaticBackup to decide whether to ask for
// an interface.
void TfmChannelAdvanced::LoadValues()
{
    if (!Channel())
        return;
    LoadCommon();
    FAutomaticBackup = Channel()->backup_enabled;
    FillBackupList();
    LoadBackupSettings();
}

void TfmChannelAdvanced::ShowRecallList()
{
    const TRecallView view = RecallViewOf(FRecallState);
    ui->COnStartUp->setEnabled(view.ListEnabled);
    ui->COnStartUp->setCurrentIndex(view.Item);
}

// Null when no row is selected. The pointer leads into FBackupEntries and is lost as soon as
// FillBackupList() rebuilds that list, so handlers that call the device or open a window copy the
// entry first.
const TInterfaceTypeEquipment* TfmChannelAdvanced::SelectedEntry() const
{
    const int i = ui->CComboInterfaceDevice->currentIndex();
    return i >= 0 && i < static_cast<int>(FBackupEntries.size()) ? &FBackupEntries[i] : nullptr;
}

void TfmChannelAdvanced::FillBackupList()
{
    const QSignalBlocker block(ui->CComboInterfaceDevice);
    ui->CComboInterfaceDevice->clear();
    FBackupEntries.clear();
    if (!Device())
        return;
    TInterfacesItems& interfaces = Device()->EditInfo().DeviceLists.Interfaces;
    TInterfaceTypeEquipmentList all;
    FillInterfaceTypesAoipDualIsdnV35(interfaces, all, ChannelIndex(), interfaces.Aoip.Formats.HasAacLc);
    // The types of both channels are needed, not just this one's, because the rule for what may
    // serve as backup takes the pair.
    const int a = Device()->GetChannelInterfaceType(0);
    const int b = Device()->GetChannelInterfaceType(1);
    // The list holds only the entries offered: its rows and FBackupEntries stay in step.
    for (int i = 0; i < all.Count(); ++i) {
        const TInterfaceTypeEquipment entry = all.GetItem(i);
        if (IsBackupTypeAllowed(entry.TypeCode, a, b)) {
            FBackupEntries.push_back(entry);
            ui->CComboInterfaceDevice->addItem(entry.Text);
        }
    }
    // A combo box selects its first row by itself when items are added to an empty list. Clearing
    // that keeps an interface from seeming chosen before LoadBackupSettings() selects the stored
    // one.
    ui->CComboInterfaceDevice->setCurrentIndex(-1);
}

// Runs on load and on each click of the automatic backup switch. It fills the backup fields from
// the channel, while the switch itself comes from FAutomaticBackup, which the click has just
// changed.
void TfmChannelAdvanced::LoadBackupSettings()
{
    const TChannelConfig* c = Channel();
    if (!c)
        return;
    ShowToggle(ui->ImgAutomaticBackup, FAutomaticBackup);
    ui->Edit4->setText(BackupTimeOutText(c->backup_call_time_out));
    ui->Edit5->setText(BackupTimeOutText(c->backup_max_retry));
    ui->Edit6->setText(BackupTimeOutText(c->backup_sync_time_out));
    ui->ECallto1->setText(c->backup_destination);
    ui->Edit8->setText(c->backup_destination2);
    ShowBackupCoding();

    const int backup = Device()->GetChannelBackupInterfaceType(ChannelIndex());
    // Stays -1 when the stored type is not among the entries offered, and that clears the
    // selection. With a stored type that matches the second entry the loop stops at index 1.
    int index = -1;
    for (size_t i = 0; i < FBackupEntries.size(); ++i) {
        if (FBackupEntries[i].TypeCode == backup) {
            index = static_cast<int>(i);
            break;
        }
    }
    {
        const QSignalBlocker block(ui->CComboInterfaceDevice);
        ui->CComboInterfaceDevice->setCurrentIndex(index);
    }
    // Enabled first, so that an earlier block is lifted when the interface is found or backup has
    // been switched off. Only backup switched on without a listed interface blocks it again.
    ui->BOk->setEnabled(true);
    if (index >= 0) {
        ShowDestinationFields();
    } else if (FAutomaticBackup) {
        // Apply waits for a coding or a contact (or an entry) to be chosen.
        ui->BOk->setEnabled(false);
        Tell(kSelectInterface);
    }
    // Comes after the selection is set, because the rule reads the selected entry.
    ApplyEnablingRule();
}

// Shows the coding that belongs to the stored backup interface, not to the row selected in the
// list. At most one of FChosenProfile and FChosenFormat is set afterwards; a profile name not
// found in the book leaves both empty, and ApplyChecked() then asks for a codec if an interface is
// selected.
void TfmChannelAdvanced::ShowBackupCoding()
{
    ui->memoCHCodec->clear();
    FChosenProfile.reset();
    FChosenFormat.reset();
    const TChannelConfig* c = Channel();
    if (!c)
        return;
    const int backup = Device()->GetChannelBackupInterfaceType(ChannelIndex());
    if (CodeUsesProfile(backup)) {
        if (const TProfile* p = Device()->Info().Books.Profiles.FindByName(c->backup_audio_profile)) {
            FChosenProfile = TChosenProfile{p->Name, p->Conf.Name};
            ui->memoCHCodec->setPlainText(p->Conf.Name);
        }
    } else if (backup != interfaceTypeNone) {
        FChosenFormat = c->backup_audio_format;
        ui->memoCHCodec->setPlainText(FChosenFormat->DisplayText());
    }
}

void TfmChannelAdvanced::ShowDestinationFields()
{
    const TInterfaceTypeEquipment* entry = SelectedEntry();
    const TBackupDestinations shown = entry ? BackupDestinationsFor(entry->TypeCode) : TBackupDestinations{};
    ui->ECallto1->setVisible(shown.First);
    ui->Edit8->setVisible(shown.Second);
}

// Works out which backup controls are enabled from three things: the backup switch, the selected
// entry and the child windows that are open. Call it after a change to one of them. With backup on
// and no entry selected, the interface list and the two time-outs are usable, while attempts,
// setup, codec and contact stay off.
void TfmChannelAdvanced::ApplyEnablingRule()
{
    const TInterfaceTypeEquipment* entry = SelectedEntry();
    const bool group = FAutomaticBackup;
    const bool withEntry = group && entry && entry->InterfaceKind != interfaceKindNone;
    const bool setupOpen = FIsdnSetup || FV35Setup || FAoipSetup;
    // A setup whose dialog is not built yet is never offered.
    const bool setupBuilt = entry && (entry->InterfaceKind != interfaceKindAoip || AoipSetupBuilt());
    ui->BIFSetup->setEnabled(withEntry && !setupOpen && setupBuilt);
    ui->BSelectCodec->setEnabled(withEntry && !FCodingSelection);
    // Without an installed picker factory there is nothing to open, so the button stays off.
    ui->BContact->setEnabled(withEntry && !FContactBookWindow && static_cast<bool>(corvane::CallDialogContactPicker()));
    ui->Edit5->setEnabled(withEntry);
    ui->memoCHCodec->setEnabled(withEntry);
    SetLabelOn(ui->LAttempts, withEntry, kSilverLabel);
    SetLabelOn(ui->LCallTo, withEntry, kSilverLabel);
    ui->CComboInterfaceDevice->setEnabled(group);
    ui->Edit4->setEnabled(group);
    ui->Edit6->setEnabled(group);
    for (QLabel* l : {ui->LAutomaticBackup, ui->LConnectionTimeout, ui->LSyncTimeout, ui->LSeconds1, ui->LSeconds2,
                      ui->LBackupInterface})
        SetLabelOn(l, group, kSilverLabel);
}

bool TfmChannelAdvanced::AoipSetupBuilt()
{
    return true;
}

QDialog* TfmChannelAdvanced::CreateAoipSetup()
{
    return Device() ? new TfmChannelIFAOIP(this, ChannelIndex(), Device()) : nullptr;
}

void TfmChannelAdvanced::CComboInterfaceDeviceChange()
{
    const TInterfaceTypeEquipment* entry = SelectedEntry();
    if (!entry || !Device())
        return;
    // A coding chosen for the previous interface need not fit the new one. Both choices are
    // dropped, and ApplyChecked() asks for a new one unless the entry is of type none.
    FChosenProfile.reset();
    FChosenFormat.reset();
    ui->memoCHCodec->clear();
    ui->BOk->setEnabled(true);
    // A copy, because the pointer leads into FBackupEntries and a reload during the call would
    // rebuild that list.
    const TInterfaceTypeEquipment chosen = *entry;
    // The device takes the backup line's mode at once (some models do nothing).
    Device()->ApplyInterfaceType(chosen);
    ShowDestinationFields();
    ApplyEnablingRule();
}

void TfmChannelAdvanced::BIFSetupClick()
{
    const TInterfaceTypeEquipment* selected = SelectedEntry();
    // One setup window at a time, whatever its kind: an open ISDN setup also keeps V35 and AoIP
    // from opening.
    if (!selected || !Device() || FIsdnSetup || FV35Setup || FAoipSetup)
        return;
    // The functions below capture these values by copy, so they do not depend on the entry list or
    // on the selection staying the same.
    const TInterfaceTypeEquipment entry = *selected;
    const int ch = ChannelIndex();
    TCorvane* device = Device();
    const auto closed = [this] { ChildClosed(); };
    switch (entry.InterfaceKind) {
    case interfaceKindAoip:
        corvane::OpenOnce<QDialog>(FAoipSetup, this, {}, [this] { return CreateAoipSetup(); },
                                   corvane::TOpenMode::Show, closed);
        break;
    case interfaceKindIsdn:
        corvane::OpenOnce<QDialog>(FIsdnSetup, this, {}, [=, this]() -> QDialog* {
            return TfmChannelIFISDN::CreateForBackup(this, entry, ch, device);
        }, corvane::TOpenMode::Show, closed);
        break;
    case interfaceKindV35:
        corvane::OpenOnce<QDialog>(FV35Setup, this, {}, [=, this]() -> QDialog* {
            return new TfmChannelIFV35(this, ch, device);
        }, corvane::TOpenMode::Show, closed);
        break;
    default: return;
    }
    // The setup reference is now set, so this switches the setup button off; ChildClosed() runs
    // the rule again when the window goes.
    ApplyEnablingRule();
}

void TfmChannelAdvanced::BSelectCodecClick()
{
    const TInterfaceTypeEquipment* selected = SelectedEntry();
    if (!selected || !Device() || FCodingSelection)
        return;
    const TInterfaceTypeEquipment entry = *selected;
    corvane::OpenOnce<QDialog>(FCodingSelection, this, {}, [this, entry]() -> QDialog* {
        auto* picker = new TfmCodingSelection(this, ChannelIndex(), entry, Device());
        // The picker's choice is its own copy: the handlers copy what they keep.
        picker->OnFormatSelected = [this](const TAudioFormats& Format, int) { FormatSelected(Format); };
        picker->OnProfileSelected = [this](const TProfile& Profile, int) { ProfileSelected(Profile); };
        return picker;
    }, corvane::TOpenMode::Show, [this] { ChildClosed(); });
    ApplyEnablingRule();
}

void TfmChannelAdvanced::BContactClick()
{
    const TInterfaceTypeEquipment* entry = SelectedEntry();
    // A reference to the installed factory, which may be empty. It has to be tested before the
    // call below.
    corvane::TContactPickerFactory& factory = corvane::CallDialogContactPicker();
    if (!entry || !Device() || FContactBookWindow || !factory)
        return;
    corvane::TContactPickerRequest request;
    request.Owner = this;
    request.Device = Device();
    request.IdCorvaneDDBB = Device()->DeviceId();
    request.Caption = DeviceDescription();
    request.InterfaceFilter = entry->TypeCode;
    corvane::TContactPickerPort* picker = factory(request);
    if (!picker || !picker->Window())
        return;
    FContactBook = picker;
    FContactBookWindow = picker->Window();
    // Both references are cleared before ChildClosed() runs. The enabling rule looks at
    // FContactBookWindow and would otherwise leave the contact button off.
    corvane::WhenClosed(FContactBookWindow, this, [this] {
        FContactBook = nullptr;
        FContactBookWindow = nullptr;
        ChildClosed();
    });
    corvane::GiveFocusBackOnClose(FContactBookWindow, this);
    picker->OnContactSelected = [this](const TContact& Contact) { ContactSelected(Contact); };
    picker->OnAddContacts = [this](int Id, TContactList& Contacts) {
        // Edits made under another device's id are not sent. OwnBook() also returns false without
        // a device, so Device() can be used here without a further test; the two handlers below
        // rely on the same check.
        if (OwnBook(Id))
            Device()->SendAddContacts(Contacts);
    };
    picker->OnModifyContacts = [this](int Id, TContactList& Contacts) {
        if (OwnBook(Id))
            Device()->SendChangeContacts(Contacts);
    };
    picker->OnDeleteContacts = [this](int Id, TContactList& Contacts) {
        if (OwnBook(Id))
            Device()->SendDeleteContacts(Contacts);
    };
    FContactBookWindow->show();
    ApplyEnablingRule();
}

bool TfmChannelAdvanced::OwnBook(int IdCorvaneDDBB) const
{
    return Device() && IdCorvaneDDBB == Device()->DeviceId();
}

// Runs on each contact signal of the device, mostly with no picker open. The port is used only
// while its window exists.
void TfmChannelAdvanced::RefreshContactBook()
{
    if (FContactBook && FContactBookWindow)
        FContactBook->RefreshSelectedBook();
}

void TfmChannelAdvanced::CloseCodingSelection()
{
    if (FCodingSelection)
        FCodingSelection->close();
}

// Setting the format drops the profile, and ProfileSelected() does the reverse. ApplyChecked()
// looks at the profile first, so a profile left behind would win over a newer format.
void TfmChannelAdvanced::FormatSelected(const TAudioFormats& Format)
{
    FChosenFormat = Format;
    FChosenProfile.reset();
    ui->memoCHCodec->setPlainText(Format.DisplayText());
    ui->BOk->setEnabled(true);
}

void TfmChannelAdvanced::ProfileSelected(const TProfile& Profile)
{
    // Two names are kept: the object name is what ApplyChecked() stores in the channel, the
    // configuration name is what the user sees.
    FChosenProfile = TChosenProfile{Profile.Name, Profile.Conf.Name};
    FChosenFormat.reset();
    ui->memoCHCodec->setPlainText(Profile.Conf.Name);
    ui->BOk->setEnabled(true);
}

void TfmChannelAdvanced::ContactSelected(const TContact& Contact)
{
    // The address is taken over before the coding is looked at, so it stays even when the contact
    // names no interface or its coding cannot be read.
    ui->ECallto1->setText(Contact.Uri);
    if (Contact.InterfaceId <= 0 || !Device())
        return;
    TCorvane* device = Device();
    switch (Contact.InterfaceId) {
    case 1:
    case 2:
    case 3:
    case 6: {
        // Kept here: the channel's backup coding changes only with Apply.
        TAudioFormats format;
        if (!corvane::Reported(this, QStringLiteral("Reading the contact's coding"),
                               [&] { device->ContactFormat(Contact.Id, format); }))
            return;
        // Goes the same way as a format from the coding picker, so the text, the choice and the OK
        // button follow together.
        FormatSelected(format);
        break;
    }
    case 4:
    case 5: {
        QString description;
        if (!corvane::Reported(this, QStringLiteral("Reading the contact's profile"),
                               [&] { description = device->ContactProfileDescription(Contact.Id); }))
            return;
        const TProfileList& profiles = device->Info().Books.Profiles;
        // Contacts name a profile by its description, so the book is searched for it without
        // regard to case. With "News" and "NEWS" both in the book, the later of the two is kept;
        // with no match the earlier choice stays.
        for (int i = 0; i < profiles.Count(); ++i) {
            const TProfile* p = profiles.GetItem(i);
            if (p && p->Conf.Name.compare(description, Qt::CaseInsensitive) == 0)
                ProfileSelected(*p);  // the last match wins
        }
        break;
    }
    default: break;
    }
}

void TfmChannelAdvanced::ChildClosed()
{
    // While the dialog itself is closing it must not be raised or activated again.
    if (IsClosing())
        return;
    ApplyEnablingRule();
    raise();
    activateWindow();
}

bool TfmChannelAdvanced::ApplyChecked()
{
    TChannelConfig* c = EditChannel();
    if (!c) {
        close();
        return false;
    }
    const TInterfaceTypeEquipment* entry = SelectedEntry();
    if (entry && entry->TypeCode != interfaceTypeNone && !FChosenProfile && !FChosenFormat) {
        Tell(kSelectCodec);
        return false;
    }
    // Every number is checked before anything is written.
    qint32 hangUp = 0, callTimeOut = 0, maxRetry = 0, syncTimeOut = 0;
    // The checks stop at the first bad number, so the user gets one message at a time. The channel
    // has not been touched at this point.
    if (!CheckCommon(hangUp) || !CheckNumber(ui->Edit4, callTimeOut) || !CheckNumber(ui->Edit5, maxRetry)
        || !CheckNumber(ui->Edit6, syncTimeOut))
        return false;

    WriteCommon(*c, hangUp);
    c->SetAutoRecallMode(RecallModeOfChoice(FRecallState, ui->COnStartUp->currentIndex()));
    c->SetBackupEnabled(FAutomaticBackup);
    c->SetBackupCallTimeOut(callTimeOut);
    c->SetBackupMaxRetry(maxRetry);
    c->SetBackupSyncTimeOut(syncTimeOut);
    c->SetBackupDestination(ui->ECallto1->text());
    c->SetBackupDestination2(ui->Edit8->text());
    // With no interface selected, -1 is passed on in place of a type code.
    c->SetBackupInterface(BackupInterfaceLine(entry ? entry->TypeCode : -1));
    // With neither a profile nor a format chosen, the coding stored in the channel stays as it
    // was.
    if (FChosenProfile) {
        c->SetBackupAudioProfile(FChosenProfile->ObjectName);
    } else if (FChosenFormat) {
        // Copied field by field, so whatever else the stored format object holds keeps its value.
        TAudioFormats& f = c->backup_audio_format;
        f.format = FChosenFormat->format;
        f.display_name = FChosenFormat->display_name;
        f.mode = FChosenFormat->mode;
        f.samplerate = FChosenFormat->samplerate;
        f.bitrate = FChosenFormat->bitrate;
        f.samplebits = FChosenFormat->samplebits;
        f.law = FChosenFormat->law;
    }
    // Last, because it sends what was written above and then closes the dialog.
    SendAndFollow();
    return true;
}

// May run twice, on closing and again from the destructor. The second run finds the guarded
// pointers null and does nothing.
void TfmChannelAdvanced::Closing()
{
    // The children go with the dialog, unclosed: their closing reaches nobody.
    FContactBook = nullptr;
    delete FContactBookWindow.data();
    for (QPointer<QDialog>* ref : {&FIsdnSetup, &FV35Setup, &FAoipSetup, &FCodingSelection}) {
        if (QDialog* w = ref->data()) {
            // Cut off first, so that signals sent while the child is being deleted no longer reach
            // this dialog.
            w->disconnect(this);
            delete w;
        }
    }
}

// ------------------------------------------------------- one-channel dialog

TfmChannelAdvancedOstrand::TfmChannelAdvancedOstrand(QWidget* Owner, int ChannelIndex, TCorvane* Device)
    : TChannelAdvancedBase(Owner, ChannelIndex, Device)
    , ui(std::make_unique<Ui::TfmChannelAdvancedOstrand>())
{
    ui->setupUi(this);
    // The hang-up controls are active here whatever the main call type is, unlike in the full
    // dialog, which ties them to AoIP.
    BuildCommon(CommonControlsOf(*ui), true, true);
    // The recall mode the settings hold, shown in log mode only.
    const bool log = GetLogMode();
    ui->LAutoRecallModeCaption->setVisible(log);
    ui->LAutoRecallMode->setVisible(log);
    if (log)
        ui->LAutoRecallMode->setText(RecallModeToText(GetAutoRecallMode()));
    connect(ui->BOk, &QPushButton::clicked, this, &TfmChannelAdvancedOstrand::ApplyChecked);
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    // The opener reloads its channel children on either channel's report.
    ReloadOnEveryChannel(&TCorvane::channelConfiguration);
    LoadValues();
}

TfmChannelAdvancedOstrand::~TfmChannelAdvancedOstrand() = default;

void TfmChannelAdvancedOstrand::LoadValues()
{
    const TChannelConfig* c = Channel();
    if (!c)
        return;
    LoadCommon();
    // As stored: -1 (not set) shows "-1" here.
    ui->EdConnectionTimeOut->setText(QString::number(c->backup_call_time_out));
}

bool TfmChannelAdvancedOstrand::ApplyChecked()
{
    TChannelConfig* c = EditChannel();
    if (!c) {
        close();
        return false;
    }
    qint32 hangUp = 0, callTimeOut = 0;
    if (!CheckCommon(hangUp) || !CheckNumber(ui->EdConnectionTimeOut, callTimeOut))
        return false;
    WriteCommon(*c, hangUp);
    // The recall state of the dialog and the mode kept in the settings are combined here. That
    // setting is what Closing() saves, so a permanent mode used once is at hand the next time.
    c->SetAutoRecallMode(PermanentCallRecallMode(FRecallState, GetAutoRecallMode()));
    c->SetBackupCallTimeOut(callTimeOut);
    // This form has no backup switch of its own: the channel's backup flag simply follows whether
    // the permanent call is on.
    c->SetBackupEnabled(PermanentCallOn(FRecallState));
    SendAndFollow();
    return true;
}

// Reads the mode from the channel, not from FRecallState, so a toggle dropped with Cancel is not
// saved. The setting is written only while the permanent call is on; switching it off leaves the
// last permanent mode remembered.
void TfmChannelAdvancedOstrand::Closing()
{
    const TChannelConfig* c = Channel();
    if (!c)
        return;
    const TRecallMode mode = c->auto_recall_mode;
    if (PermanentCallOn(mode))
        corvane::Reported(this, QStringLiteral("Saving the recall mode"), [mode] { SetAutoRecallMode(mode); });
}
