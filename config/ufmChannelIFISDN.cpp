/*
 * Edits one ISDN module and its two lines, looking the module up by name on each load and write.
 * Both ways of creating the dialog end in the private constructor, which wires the controls and
 * loads them. The recall flags have no checkable control: they live in m_recall, which
 * LoadInterface fills, the recall buttons flip and ApplyChecked writes. With an empty module name
 * nothing is loaded or written.
 */
#include "config/ufmChannelIFISDN.h"

#include "ui_ufmChannelIFISDN.h"

#include "config/uAdvancedRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

using namespace corvane::config;

// The module name is worked out before the constructor body runs, so a null device has to be
// handled here; it gives an empty name.
TfmChannelIFISDN::TfmChannelIFISDN(QWidget* Owner, int ChannelIndex, TCorvane* Device)
    : TfmChannelIFISDN(Owner, ChannelIndex, Device,
                       Device ? IsdnModuleOfLine(Device->Info().DeviceLists.Channels.GetItem(ChannelIndex).Config.interface)
                              : QString())
{
}

// The module comes from the entry's type code, not from the channel's configured interface, so the
// two may differ. The entry is not kept after the call.
TfmChannelIFISDN* TfmChannelIFISDN::CreateForBackup(QWidget* Owner, const TInterfaceTypeEquipment& Entry,
                                                    int ChannelIndex, TCorvane* Device)
{
    return new TfmChannelIFISDN(Owner, ChannelIndex, Device, IsdnModuleOfCode(Entry.TypeCode));
}

TfmChannelIFISDN::TfmChannelIFISDN(QWidget* Owner, int ChannelIndex, TCorvane* Device, const QString& Module)
    : corvane::TDeviceDialog(Owner, Device, ChannelIndex)
    , ui(std::make_unique<Ui::TfmChannelIFISDN>())
    , m_module(Module)
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    connect(ui->BOk, &QPushButton::clicked, this, &TfmChannelIFISDN::BOkClick);
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    // clicked: the user's choice only, never the reload's.
    connect(ui->REUROISDN, &QRadioButton::clicked, this, &TfmChannelIFISDN::RNATIONALClick);
    // Both buttons share one handler, which looks only at whether RNATIONAL is now checked.
    connect(ui->RNATIONAL, &QRadioButton::clicked, this, &TfmChannelIFISDN::RNATIONALClick);
    for (int line = 0; line < 2; ++line) {
        // A click flips the flag in the dialog only; the model gets it on apply. The line number
        // is captured by value because the loop variable is gone when the click comes.
        connect(line == 0 ? ui->IRecall1 : ui->IRecall2, &QToolButton::clicked, this, [this, line] {
            m_recall[line] = !m_recall[line];
            ShowRecall(line);
        });
    }
    ReloadOnInterfaceReports();
    LoadInterface();
}

TfmChannelIFISDN::~TfmChannelIFISDN() = default;

void TfmChannelIFISDN::LoadInterface()
{
    if (!Device() || m_module.isEmpty())
        return;
    const TDeviceISDN& module = Device()->EditInfo().DeviceLists.Interfaces.IsdnByName(m_module);
    ui->LInfoChannel->setText(QStringLiteral("Configuration: %1").arg(module.DisplayName()));
    CheckChoice(ui->RLRJ45, ui->RLRJ11, module.Config.interface);
    CheckChoice(ui->REUROISDN, ui->RNATIONAL, module.Config.protocol);
    CheckChoice(ui->RDYNAMIC, ui->RFIXED, module.Config.tei_mode);
    ShowSpid(module.Config.protocol == isdnProtocolNational1);
    ui->EmsnL1->setText(module.Line1.Config.msn);
    ui->EmsnL2->setText(module.Line2.Config.msn);
    // Both flags must be stored before ShowRecall runs, as it reads them from m_recall.
    m_recall[0] = module.Line1.Config.recall;
    m_recall[1] = module.Line2.Config.recall;
    ui->ERecallTime1->setText(QString::number(module.Line1.Config.recall_time));
    ui->ERecallTime2->setText(QString::number(module.Line2.Config.recall_time));
    ShowRecall(0);
    ShowRecall(1);
}

// Enables the SPID edits for the national protocol only. Disabled edits still hold the stored
// SPIDs, and ApplyChecked writes them back, so switching protocol does not erase them.
void TfmChannelIFISDN::ShowSpid(bool National)
{
    // The stored SPIDs come back on every protocol change: typed ones are dropped.
    if (Device() && !m_module.isEmpty()) {
        const TDeviceISDN& module = Device()->EditInfo().DeviceLists.Interfaces.IsdnByName(m_module);
        ui->ELSpidL1->setText(module.Line1.Config.spid);
        ui->ELSpidL2->setText(module.Line2.Config.spid);
    }
    ui->ELSpidL1->setEnabled(National);
    ui->ELSpidL2->setEnabled(National);
    SetLabelOn(ui->LSpidL1, National, kGreyLabel);
    SetLabelOn(ui->LSpidL2, National, kGreyLabel);
}

// Line is 0 or 1 and indexes m_recall directly. The time edit is disabled while recall is off, but
// ApplyChecked still checks and writes its text.
void TfmChannelIFISDN::ShowRecall(int Line)
{
    const bool on = m_recall[Line];
    ShowToggle(Line == 0 ? ui->IRecall1 : ui->IRecall2, on);
    (Line == 0 ? ui->ERecallTime1 : ui->ERecallTime2)->setEnabled(on);
    SetLabelOn(Line == 0 ? ui->LRecallTime1 : ui->LRecallTime2, on, kGreyLabel);
}

void TfmChannelIFISDN::RNATIONALClick()
{
    ShowSpid(ui->RNATIONAL->isChecked());
}

// A refused time keeps the window open, so the user can correct it.
void TfmChannelIFISDN::BOkClick()
{
    if (ApplyChecked())
        close();
}

void TfmChannelIFISDN::apply()
{
    ApplyChecked();
}

bool TfmChannelIFISDN::ApplyChecked()
{
    // Both times are checked before anything is written.
    qint32 times[2] = {0, 0};
    for (int line = 0; line < 2; ++line) {
        const QString text = (line == 0 ? ui->ERecallTime1 : ui->ERecallTime2)->text();
        // With "30" for the first line and "abc" for the second, the loop stores 30, stops at the
        // second, quotes "abc" in the message and leaves the module untouched.
        if (!ParseWholeNumber(text, times[line])) {
            Tell(NotAnIntegerMessage(text));
            return false;
        }
    }
    if (Device() && !m_module.isEmpty()) {
        TDeviceISDN& module = Device()->EditInfo().DeviceLists.Interfaces.IsdnByName(m_module);
        // An unknown value, checking neither button, is written as the second one.
        module.Config.SetInterface(ChoiceOfChecked(ui->RLRJ45->isChecked()));
        module.Config.SetProtocol(ChoiceOfChecked(ui->REUROISDN->isChecked()));
        module.Config.SetTeiMode(ChoiceOfChecked(ui->RDYNAMIC->isChecked()));
        TDeviceISDNLineConfig* lines[2] = {&module.Line1.Config, &module.Line2.Config};
        const QLineEdit* msn[2] = {ui->EmsnL1, ui->EmsnL2};
        const QLineEdit* spid[2] = {ui->ELSpidL1, ui->ELSpidL2};
        for (int line = 0; line < 2; ++line) {
            lines[line]->SetMsn(msn[line]->text());
            lines[line]->SetSpid(spid[line]->text());
            lines[line]->SetRecallTime(times[line]);
            lines[line]->SetRecall(m_recall[line]);
        }
        // One send follows after both lines are written, so the device gets them together.
        Device()->SendInterfaceUpdate(m_module, interfaceKindIsdn);
    }
    // This is also reached without a device or a module: nothing was sent, yet OK may close the
    // window.
    return true;
}
