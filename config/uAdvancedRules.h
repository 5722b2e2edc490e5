#pragma once
// What the advanced channel settings and the ISDN and V.35 dialogs decide,
// without a screen: which call types may back a channel up, which destination
// fields a backup shows, the line a backup names, the power-up list, the
// captions and the number fields' checks.
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QColor>
#include <QPixmap>
#include <QString>

class QRadioButton;
class QToolButton;
class QWidget;

namespace corvane::config {

// A backup call type offered for a channel, with MainCh1 and MainCh2 the
// main call types of channel 1 and channel 2: never a line a main call type
// already holds, never the second line of an ISDN module at 64k.
bool IsBackupTypeAllowed(int Code, int MainCh1, int MainCh2);

// The destination fields a backup call type shows: ISDN at 128k two, V.35 and
// none neither, every other one the first.
struct TBackupDestinations {
    bool First = false;
    bool Second = false;
};
TBackupDestinations BackupDestinationsFor(int Code);

// The line a backup call type names in the channel configuration;
// "NO_INTERFACE" for none (15) or nothing selected (-1).
QString BackupInterfaceLine(int Code);

// The AoIP line holding a channel's smart RTP flag for its main call type:
// 0 for line 1, 1 for line 2, -1 for none.
int SmartRtpLineOf(int MainCode);
// The main call types that are raw RTP: the smart RTP option replaces auto answer.
bool IsRawRtpCode(int MainCode);

// The power-up option: a recall state (a recall mode, 4 untouched) shown as
// the picture, the list's enabling and its selected item (-1 none).
struct TRecallView {
    bool Yes = false;
    bool ListEnabled = false;
    int Item = -1;
};
TRecallView RecallViewOf(quint8 State);
// A click on the picture: off turns ALWAYS, anything else off.
quint8 RecallToggled(quint8 State);
// The recall mode Apply writes for a state and the list's item.
TRecallMode RecallModeOfChoice(quint8 State, int Item);
// The one-channel dialog's recall mode: off stays off, else the settings' mode.
TRecallMode PermanentCallRecallMode(quint8 State, quint8 SettingsMode);
// The one-channel dialog's permanent call: a recall state of 1 to 3.
bool PermanentCallOn(quint8 State);

// "CH1 Advanced configuration" and its kin. The one-channel dialog says
// "PRG"/"CRD" only for the Nolk; the full one for the Nolk and the Morvik.
QString AdvancedCaption(int Channel, TCorvaneModel Model, bool OneChannelDialog);

// A stored backup time-out as the full dialog shows it: -1 (not set) as "0".
QString BackupTimeOutText(qint32 Value);

// A typed whole number (blanks around it allowed). False for anything else,
// the empty text included.
bool ParseWholeNumber(const QString& Text, qint32& Value);
// The message naming a text that is not a whole number.
QString NotAnIntegerMessage(const QString& Text);

// The ISDN module of a backup call type: "dev_isdn_1" for 6 to 8,
// "dev_isdn_2" for 9 to 11, "" for any other.
QString IsdnModuleOfCode(int Code);
// The ISDN module a line belongs to ("dev_isdn_1_2" -> "dev_isdn_1"); "" for none.
QString IsdnModuleOfLine(const QString& LineName);

// A two-way choice of the ISDN and V.35 dialogs: 0 checks the first button,
// 1 the second, anything else neither; Apply writes 0 only when the first is
// checked (an unknown value comes back as the second).
int ChoiceOfChecked(bool FirstChecked);
// The detected V.35 clock in kHz, from Hz (-1 unknown shows 0).
qint32 ClockKiloHertz(qint32 Hertz);

// The toggles' pictures, drawn here.
QPixmap DrawToggle(bool Yes);

// ---- small widget helpers of these dialogs
// Checks the first button for 0, the second for 1, neither for any other value.
void CheckChoice(QRadioButton* First, QRadioButton* Second, int Value);
// A label's text colour (black when on, else Off).
void SetLabelOn(QWidget* Label, bool On, const QColor& Off);
// A toggle picture showing YES or NO; its text says the same.
void ShowToggle(QToolButton* Toggle, bool Yes);
inline const QColor kGreyLabel{0x80, 0x80, 0x80};
inline const QColor kSilverLabel{0xC0, 0xC0, 0xC0};

} // namespace corvane::config
