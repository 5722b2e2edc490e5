#pragma once
// The decisions of the General configuration windows that need no screen:
// list contents, the texts of the model's values and the send rules that
// differ between the device families.
#include "protocol/uCorvaneBrisalConst.h"

#include <QString>
#include <QStringList>

#include <array>

namespace corvane::config {

// What a family's window does differently; the window classes only add controls.
struct TGeneralVariant {
    int Channels = 2;
    // Backup conflict 1: true asks the BACKUP question, false refuses with a message.
    bool AskOnBackupConflict1 = false;
    // Call types for which the Tx enable check is offered, per channel.
    std::array<std::array<int, 2>, 2> TxEnableCodes{{{0, 13}, {3, 14}}};
    // The channel's RTMP call type: its "I/F Setup" stays off after choosing it;
    // -1: a choice leaves "I/F Setup" as it is.
    std::array<int, 2> RtmpCodes{13, 14};
    // Closing the coding selections closes those of the advanced children too.
    bool ClosesAdvancedCodingSelections = true;
    // The input lists also offer the Dante network ("AoIP", third entry).
    bool DanteInput = false;
    // Between the device's description and its address in the header.
    QString HeaderSeparator = QStringLiteral("   -");
    // The drawn-diagram windows write "Select codec" on their "Codec"
    // buttons; the others keep their design caption.
    bool CodecCaptions = true;
    // The open sync dialog follows the device's sync reports; the Ostrand
    // window leaves it with what it loaded.
    bool SyncDialogFollowsDevice = true;
};

// Entries of the encoder-mode list. Source 0: the coding shown is a format
// (its memo text decides), 1: a profile, 2: nothing shown yet.
QStringList EncoderModeEntries(int CodingSource, const QString& EncoderMemoText);
// "Mono L", "Mono R", "Mono L+ R", "Stereo" for 0..3; empty otherwise.
QString CodecModeText(TCodecMode Mode);
// The inverse; -1 for any other text.
int CodecModeOfText(const QString& Text);
// Index of the input list ("Digital", "Analog", and "AoIP" with Dante) for an
// input source: -1 none, -2 leave the selection as it is.
int InputSourceIndex(TInputSource Source, bool Dante = false);
// The input source of an entry of that list; -1 for none.
int InputSourceOfIndex(int Index, bool Dante = false);
// Index of the output list ("Analog+Digital", "Analog+AoIP") for an output
// destination: -1 none, -2 leave the selection as it is.
int OutputDestIndex(TOutputDest Dest);
// The output destination of an entry of that list; -1 for none.
int OutputDestOfIndex(int Index);

// Interface choice outcome.
enum class TInterfaceDecision { Accept, AcceptClearBackup, Ask, AskClearBackup, RefuseOther, RefuseBackup, RefuseSilently };
TInterfaceDecision DecideInterface(bool CanAssign, int BackupConflict, const TGeneralVariant& Variant);
// The coding of these call types comes from a coding profile.
bool CodeUsesProfile(int Code);
// Call states in which the channel is in a call.
bool IsConnectedState(TCallState State);
// codec_mode after the user chooses a coding of this mode from the device's
// list. Every one-channel mode the list offers ("MONO", "MUSIC MONO", "VOICE")
// counts as mono here, since the user picked it for this channel; the call
// dialog's contact-format rule counts "MONO" only.
TCodecMode CodecModeForChosenCoding(const QString& FormatMode, TCodecMode Current, int Channel);

// Enabled state of the output level edits by the analogue output mode text.
struct TAnalogOutEnable {
    bool Out1 = true;
    bool Out2 = true;
    bool Lock = true;
};
TAnalogOutEnable AnalogOutEnable(const QString& OutputModeText);

inline const QString kSlotOtherChannel =
    QStringLiteral("Slot assigned to the other channel\r\nyou can not perform the operation.");
inline const QString kSlotBackupConnected =
    QStringLiteral("Slot CONNECTED to Backup channel\r\nyou can not perform the operation.");
inline const QString kSlotBackupQuestion = QStringLiteral(
    "Slot assigned to BACKUP\r\nDo you want to assign it anyway ?\r\nThis action will deassign the BACKUP channel");

} // namespace corvane::config
