/*
 * Decides what the advanced channel, ISDN and V.35 dialogs may offer, show and write, and ends
 * with helpers that put such results on widgets. Call types arrive as plain int codes and are
 * sorted by ranges of the interfaceType constants, so the answers depend on the order of those
 * constants. The recall functions form a cycle: a stored state becomes a view, a click toggles it,
 * and the state with the chosen list item becomes the mode to write. No state is kept here between
 * calls.
 */
#include "config/uAdvancedRules.h"

#include "protocol/ui/uWindowKit.h"

#include <QIcon>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QPainterPath>

namespace corvane::config {

namespace {

bool In(int Code, int Low, int High)
{
    return Code >= Low && Code <= High;
}

bool IsAoipLine1(int Code)
{
    return In(Code, interfaceTypeRtpLine1, interfaceTypeDirectSipLine1) || Code == interfaceTypeRtmpLine1;
}

bool IsAoipLine2(int Code)
{
    return In(Code, interfaceTypeRtpLine2, interfaceTypeDirectSipLine2) || Code == interfaceTypeRtmpLine2;
}

// The range spans the 128k code and both single-line codes, so it answers for the whole module.
bool IsIsdn1(int Code)
{
    return In(Code, interfaceTypeIsdn1Both, interfaceTypeIsdn1Line2);
}

bool IsIsdn2(int Code)
{
    return In(Code, interfaceTypeIsdn2Both, interfaceTypeIsdn2Line2);
}

} // namespace

bool IsBackupTypeAllowed(int Code, int A, int B)
{
    if (IsAoipLine1(Code))
        return !IsAoipLine1(A);
    if (IsAoipLine2(Code))
        return !IsAoipLine2(B);
    // A module is refused as soon as either main call type uses part of it: a main code of 8
    // refuses the backups 6 and 7.
    if (Code == interfaceTypeIsdn1Both || Code == interfaceTypeIsdn1Line1)
        return !IsIsdn1(A) && !IsIsdn1(B);
    if (Code == interfaceTypeIsdn2Both || Code == interfaceTypeIsdn2Line1)
        return !IsIsdn2(A) && !IsIsdn2(B);
    if (Code == interfaceTypeV35)
        return A != interfaceTypeV35 && B != interfaceTypeV35;
    // The second-line ISDN codes (8 and 11) and unknown codes such as -1 end here and are refused;
    // no backup at all is allowed whatever the main types are.
    return Code == interfaceTypeNone;
}

TBackupDestinations BackupDestinationsFor(int Code)
{
    if (Code == interfaceTypeIsdn1Both || Code == interfaceTypeIsdn2Both)
        return {true, true};
    if (Code == interfaceTypeV35 || Code == interfaceTypeNone)
        return {false, false};
    return {true, false};
}

QString BackupInterfaceLine(int Code)
{
    if (IsAoipLine1(Code))
        return QStringLiteral("dev_aoip_1_1");
    if (IsAoipLine2(Code))
        return QStringLiteral("dev_aoip_1_2");
    // Every code of a module names its first line, the 128k code included.
    if (IsIsdn1(Code))
        return QStringLiteral("dev_isdn_1_1");
    if (IsIsdn2(Code))
        return QStringLiteral("dev_isdn_2_1");
    if (Code == interfaceTypeV35)
        return QStringLiteral("dev_v35_1_1");
    return QStringLiteral("NO_INTERFACE");
}

// Tests the bare ranges instead of calling IsAoipLine1 and IsAoipLine2, because those also accept
// RTMP, which has no smart RTP line.
int SmartRtpLineOf(int MainCode)
{
    if (In(MainCode, interfaceTypeRtpLine1, interfaceTypeDirectSipLine1))
        return 0;
    if (In(MainCode, interfaceTypeRtpLine2, interfaceTypeDirectSipLine2))
        return 1;
    return -1;
}

bool IsRawRtpCode(int MainCode)
{
    return MainCode == interfaceTypeRtpLine1 || MainCode == interfaceTypeRtpLine2;
}

TRecallView RecallViewOf(quint8 State)
{
    switch (State) {
    case recallModeDisabled: return {false, false, -1};
    case recallModeAlways: return {true, true, 0};
    case recallModeInterrupted: return {true, true, 1};
    case recallModeInterruptedOutgoing: return {true, true, 2};
    // The untouched state 4 lands here: the picture says YES, but the list stays disabled with
    // nothing selected.
    default: return {true, false, -1};
    }
}

// Switching off and on again does not bring back an interrupted mode; it restarts at ALWAYS.
quint8 RecallToggled(quint8 State)
{
    return State == recallModeDisabled ? recallModeAlways : recallModeDisabled;
}

// Reverses the item numbers of RecallViewOf. An item outside 0 to 2, such as -1 for no selection,
// gives the disabled mode.
TRecallMode RecallModeOfChoice(quint8 State, int Item)
{
    if (State == recallModeDisabled)
        return recallModeDisabled;
    switch (Item) {
    case 0: return recallModeAlways;
    case 1: return recallModeInterrupted;
    case 2: return recallModeInterruptedOutgoing;
    default: return recallModeDisabled;
    }
}

TRecallMode PermanentCallRecallMode(quint8 State, quint8 SettingsMode)
{
    if (State == recallModeDisabled)
        return recallModeDisabled;
    // Any settings mode other than the two interrupted ones becomes ALWAYS, even a disabled one,
    // because the state has already said the call is on.
    return SettingsMode == recallModeInterrupted || SettingsMode == recallModeInterruptedOutgoing ? SettingsMode
                                                                                                  : recallModeAlways;
}

// The untouched state 4 counts as off here, although RecallViewOf shows it as YES.
bool PermanentCallOn(quint8 State)
{
    return State >= recallModeAlways && State <= recallModeInterruptedOutgoing;
}

// Channel is an index from 0, so 1 means the second channel. For a Morvik, index 1 reads "CRD" in
// the full dialog and "CH2" in the one-channel dialog.
QString AdvancedCaption(int Channel, TCorvaneModel Model, bool OneChannelDialog)
{
    const bool named = Model == modelNolk || (!OneChannelDialog && Model == modelMorvik);
    QString prefix;
    if (named)
        prefix = Channel == 1 ? QStringLiteral("CRD") : QStringLiteral("PRG");
    else
        prefix = Channel == 1 ? QStringLiteral("CH2") : QStringLiteral("CH1");
    return prefix + QStringLiteral(" Advanced configuration");
}

QString BackupTimeOutText(qint32 Value)
{
    return QString::number(Value == -1 ? 0 : Value);
}

// Value is written only on success, so a caller keeps its previous number after a bad text. A
// number too large for 32 bits fails as well.
bool ParseWholeNumber(const QString& Text, qint32& Value)
{
    bool ok = false;
    const qint32 v = Text.trimmed().toInt(&ok, 10);
    if (ok)
        Value = v;
    return ok;
}

QString NotAnIntegerMessage(const QString& Text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(Text);
}

QString IsdnModuleOfCode(int Code)
{
    if (IsIsdn1(Code))
        return QStringLiteral("dev_isdn_1");
    if (IsIsdn2(Code))
        return QStringLiteral("dev_isdn_2");
    return QString();
}

// Compares whole names, so "dev_isdn_1" alone or "dev_isdn_1_3" gives an empty string.
QString IsdnModuleOfLine(const QString& LineName)
{
    for (const QString& module : {QStringLiteral("dev_isdn_1"), QStringLiteral("dev_isdn_2")}) {
        if (LineName == module + QStringLiteral("_1") || LineName == module + QStringLiteral("_2"))
            return module;
    }
    return QString();
}

int ChoiceOfChecked(bool FirstChecked)
{
    return FirstChecked ? 0 : 1;
}

// The division drops the remainder: 64000 gives 64 and 1999 gives 1.
qint32 ClockKiloHertz(qint32 Hertz)
{
    return Hertz < 0 ? 0 : Hertz / 1000;
}

QPixmap DrawToggle(bool Yes)
{
    QPixmap pm = corvane::ScreenPixmap(QSize(36, 20), corvane::ScreenRatio(), Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = Yes ? QColor(40, 160, 60) : QColor(200, 50, 40);
    p.setPen(QPen(fill.darker(130), 1));
    p.setBrush(fill);
    // The one-pixel margin inside the 36 x 20 picture keeps the outline from being cut off at the
    // edges.
    p.drawRoundedRect(QRectF(1, 1, 34, 18), 4, 4);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(1, 1, 34, 18), Qt::AlignCenter, Yes ? QStringLiteral("YES") : QStringLiteral("NO"));
    return pm;
}

// Both buttons must exist, as neither pointer is tested.
void CheckChoice(QRadioButton* First, QRadioButton* Second, int Value)
{
    // An exclusive pair keeps one button checked: leave it free while setting.
    for (QRadioButton* b : {First, Second}) {
        b->setAutoExclusive(false);
        b->setChecked(false);
    }
    First->setChecked(Value == 0);
    Second->setChecked(Value == 1);
    // Exclusivity returns only after both values are set; with neither button checked, the pair
    // stays empty until the user picks one.
    for (QRadioButton* b : {First, Second})
        b->setAutoExclusive(true);
}

void SetLabelOn(QWidget* Label, bool On, const QColor& Off)
{
    if (!Label)
        return;
    QPalette pal = Label->palette();
    // Sets the colour for all colour groups, so a disabled label shows it too.
    pal.setColor(QPalette::WindowText, On ? QColor(Qt::black) : Off);
    Label->setPalette(pal);
}

void ShowToggle(QToolButton* Toggle, bool Yes)
{
    if (!Toggle)
        return;
    Toggle->setIcon(QIcon(DrawToggle(Yes)));
    Toggle->setIconSize(QSize(36, 20));
    Toggle->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The icon-only style hides this text; it still lets the shown value be read back from the
    // button.
    Toggle->setText(Yes ? QStringLiteral("YES") : QStringLiteral("NO"));
}

} // namespace corvane::config
