#pragma once
// The advanced settings of one channel: automatic answer with its caller
// filter, smart RTP connect of raw-RTP channels, the audio profile for
// incoming calls, automatic hang-up on loss of sync, and the permanent call.
// Apply checks every field first, then writes the channel configuration and
// sends it whole (change 109), and the AoIP interface (change 110) when the
// smart RTP flag changed.
//
// TfmChannelAdvanced (two-channel models with ISDN and V.35) adds the backup:
// redial on power up, time-outs, a backup call type with its destination and
// coding, its interface setup, the coding picker and the contact picker. A
// backup call type chosen in the list goes to the device at once; a coding or
// a contact chosen is kept in the dialog and written only by Apply. The dialog
// keeps copies of what it edits (entries, the chosen coding), never pointers
// into lists the device rebuilds.
//
// TfmChannelAdvancedOstrand (the other families) has a permanent-call toggle
// and its connection time-out in place of the backup.
#include "config/uDeviceDialog.h"
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesCalls.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;
class TChannelConfig;
class TContact;
class TContactList;
class TCorvane;
class TProfile;

namespace corvane {
class TContactPickerPort;
}

namespace Ui {
class TfmChannelAdvanced;
class TfmChannelAdvancedOstrand;
} // namespace Ui

namespace corvane::config {

// What both advanced dialogs share: auto answer, smart RTP, audio profile,
// auto hang-up, and the order of Apply's common steps.
class TChannelAdvancedBase : public TDeviceDialog {
    Q_OBJECT
public:
    // The toggles' states, as shown.
    bool AutoAnswer() const { return FAutoAnswer; }
    bool SmartRtp() const { return FSmartRtp; }
    bool AudioProfile() const { return FAudioProfile; }
    bool AutoHangUp() const { return FAutoHangUp; }
    quint8 RecallState() const { return FRecallState; }
    // The audio-profile option applies to this channel.
    bool AudioProfileActive() const { return FProfileActive; }
    // The smart RTP toggle is shown (a raw-RTP main call type).
    bool SmartRtpShown() const { return FSmartRtpShown; }

protected:
    struct TCommonControls {
        QWidget* PanelAutoanswer = nullptr;
        QToolButton* ImgAutoanswer = nullptr;
        QLabel* LAutoAnswerNumber = nullptr;
        QLineEdit* EAutoAnserTfl1 = nullptr;
        QLineEdit* EAutoAnserTfl2 = nullptr;  // none in the one-channel dialog
        QWidget* PanelAutoRTP = nullptr;
        QToolButton* imgAutoRTP = nullptr;
        QWidget* PanelAudioProfile = nullptr;
        QLabel* LAudioProfile = nullptr;
        QToolButton* ImgAudioProfile = nullptr;
        QLabel* LAutoHangUp = nullptr;
        QLabel* LAutoHangUpAfter = nullptr;
        QLabel* LAutoHangUpSeconds = nullptr;
        QToolButton* ImgAutoHangUp = nullptr;
        QLineEdit* EAuotHangUpTime = nullptr;
        QToolButton* ImgAutoRedial = nullptr;
        QLabel* LInfoChannel = nullptr;
        QLabel* LCorvane = nullptr;
    };
    // The common controls of a form that names them as above (either dialog's).
    template <typename Form>
    static TCommonControls CommonControlsOf(Form& F);

    TChannelAdvancedBase(QWidget* Owner, int ChannelIndex, TCorvane* Device);
    // Create's common steps, once the form is set up: header, raw RTP, the
    // audio-profile option; HangUpActive says whether auto hang-up applies.
    void BuildCommon(const TCommonControls& Controls, bool OneChannelDialog, bool HangUpActive);

    // LoadValues' common part: hang-up, auto answer, smart RTP, audio profile.
    void LoadCommon();
    void ShowAutoAnswer();
    void ShowRecall();
    virtual void ShowRecallList() {}
    // Reads the hang-up time when it is on; false (message shown) when it is no number.
    bool CheckCommon(qint32& HangUpTime);
    // Writes auto answer, audio profile and hang-up into the channel configuration.
    void WriteCommon(TChannelConfig& Config, qint32 HangUpTime) const;
    // Sends the channel (109), then the AoIP interface (110) when smart RTP changed,
    // and sets the grid's Per.Call cell. The dialog closes between the two, as it did.
    void SendAndFollow();
    // Every number field of the dialog is checked with this: false shows the message.
    bool CheckNumber(QLineEdit* Edit, qint32& Value);

    TChannelConfig* EditChannel() const;
    const TChannelConfig* Channel() const;

    TCommonControls K;
    bool FAudioProfile = false;
    bool FSmartRtp = false;
    bool FSmartRtpLoaded = false; // as the dialog last loaded it
    bool FAutoAnswer = false;
    bool FAutoHangUp = false;
    quint8 FRecallState = recallModeUnknown;
    bool FProfileActive = false;
    bool FSmartRtpShown = false;
    int FAoipLine = -1;
};

} // namespace corvane::config

class TfmChannelAdvanced : public corvane::config::TChannelAdvancedBase {
    Q_OBJECT
public:
    // MainEntry: the call type the opener's list shows for the channel (copied).
    TfmChannelAdvanced(QWidget* Owner, const TInterfaceTypeEquipment& MainEntry, int ChannelIndex, TCorvane* Device);
    ~TfmChannelAdvanced() override;

    // Every control from the channel configuration; the chosen coding is the stored one again.
    void LoadValues();
    void load() override { LoadValues(); }
    void apply() override { ApplyChecked(); }
    // The open contact picker re-reads its book.
    void RefreshContactBook();
    void CloseCodingSelection();

    bool AutomaticBackup() const { return FAutomaticBackup; }
    // The entries the backup list offers, in its order.
    const std::vector<TInterfaceTypeEquipment>& BackupEntries() const { return FBackupEntries; }
    // The entry selected in the backup list; none when nothing is.
    const TInterfaceTypeEquipment* SelectedEntry() const;
    // The backup coding Apply writes: a profile (object and display name) or a format.
    struct TChosenProfile {
        QString ObjectName;
        QString Name;
    };
    const std::optional<TChosenProfile>& ChosenProfile() const { return FChosenProfile; }
    const std::optional<TAudioFormats>& ChosenFormat() const { return FChosenFormat; }

    // The children, at most one of each.
    QDialog* IsdnSetup() const { return FIsdnSetup.data(); }
    QDialog* V35Setup() const { return FV35Setup.data(); }
    QDialog* AoipSetup() const { return FAoipSetup.data(); }
    QDialog* CodingSelection() const { return FCodingSelection.data(); }
    QWidget* ContactBook() const { return FContactBookWindow.data(); }

    // Handlers of the children (the pickers call them with their choice).
    void FormatSelected(const TAudioFormats& Format);
    void ProfileSelected(const TProfile& Profile);
    void ContactSelected(const TContact& Contact);

    std::unique_ptr<Ui::TfmChannelAdvanced> ui;

protected:
    void Closing() override;

private:
    void ShowRecallList() override;
    void FillBackupList();
    void LoadBackupSettings();
    void ShowBackupCoding();
    void ShowDestinationFields();
    void ApplyEnablingRule();
    void CComboInterfaceDeviceChange();
    void BIFSetupClick();
    void BSelectCodecClick();
    void BContactClick();
    void ChildClosed();
    bool ApplyChecked();
    // The AoIP interface dialog of a backup call type; none while it is not built.
    static bool AoipSetupBuilt();
    QDialog* CreateAoipSetup();
    // A contact writer: only for the book of this dialog's device.
    bool OwnBook(int IdCorvaneDDBB) const;

    TInterfaceTypeEquipment FMainEntry;
    std::vector<TInterfaceTypeEquipment> FBackupEntries;
    bool FAutomaticBackup = false;
    std::optional<TChosenProfile> FChosenProfile;
    std::optional<TAudioFormats> FChosenFormat;
    QPointer<QDialog> FIsdnSetup;
    QPointer<QDialog> FV35Setup;
    QPointer<QDialog> FAoipSetup;
    QPointer<QDialog> FCodingSelection;
    corvane::TContactPickerPort* FContactBook = nullptr;
    QPointer<QWidget> FContactBookWindow;
};

class TfmChannelAdvancedOstrand : public corvane::config::TChannelAdvancedBase {
    Q_OBJECT
public:
    TfmChannelAdvancedOstrand(QWidget* Owner, int ChannelIndex, TCorvane* Device);
    ~TfmChannelAdvancedOstrand() override;

    void LoadValues();
    void load() override { LoadValues(); }
    void apply() override { ApplyChecked(); }

    std::unique_ptr<Ui::TfmChannelAdvancedOstrand> ui;

protected:
    // Keeps the channel's recall mode in the settings for the next Apply.
    void Closing() override;

private:
    bool ApplyChecked();
};
