/*
 * Runs the Ethernet settings dialogs for devices with one or two modules on a shared base. The two
 * form classes build their controls and hand them to Bind, which connects the events and loads the
 * device's values. Ok turns the fields into plain values, checks them and asks for confirmation;
 * only the confirmed values reach Commit, which writes them to the model and sends them. The DHCP
 * flags live in m_modules, not in a widget, so the tick picture is redrawn when a flag changes.
 * The functions at the end choose the form for a device.
 */
#include "config/ufmEthernetConfig.h"

#include "ui_ufmEthernetConfig.h"
#include "ui_ufmEthernetConfigOstrand.h"

#include "config/uAoipRules.h"
#include "config/uDialogKit.h"
#include "config/uNetworkPictures.h"
#include "config/ufmNetWorkManagement.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uWindowKit.h"

#include <QMouseEvent>

namespace corvane {

// The form's widgets do not exist yet at this point; the derived constructor creates them and then
// calls Bind.
TEthernetDialog::TEthernetDialog(QWidget* Owner, TCorvane* Device)
    : TNetworkDialog(Owner, Device)
{
}

void TEthernetDialog::Bind(int Count, const std::array<Module, 2>& Modules, QLabel* Description, QLabel* Head,
                           QPushButton* Ok, QPushButton* Cancel)
{
    // Set before anything else because the loops here, in LoadModules and in eventFilter are
    // bounded by it. With a count of 1 the second Module holds null pointers that those loops must
    // not reach.
    m_count = Count;
    m_modules = Modules;
    for (int i = 0; i < m_count; ++i) {
        for (QLineEdit* edit : {m_modules[i].Ip, m_modules[i].Mask, m_modules[i].Gateway, m_modules[i].Dns})
            MakeIPv4Edit(edit);
        // The tick is a QLabel, which has no clicked signal, so its mouse events are caught in
        // eventFilter.
        m_modules[i].Tick->installEventFilter(this);
    }
    Head->setPixmap(NetworkHeaderPicture());
    Description->setText(DeviceDescription());
    connect(Ok, &QPushButton::clicked, this, &TEthernetDialog::BOkClick);
    connect(Cancel, &QPushButton::clicked, this, &QWidget::close);
    ReloadOn(&TCorvane::ethernetReceived);
    LoadModules();
}

void TEthernetDialog::LoadModules()
{
    if (!Device())
        return;
    TEthernetItems& items = Device()->EditInfo().DeviceLists.Ethernets;
    for (int i = 0; i < m_count; ++i) {
        const TEthernetITem* item = items.GetItem(i);
        Module& m = m_modules[i];
        m.Ip->setText(item->Info.ip);
        m.Mask->setText(item->Info.mask);
        m.Gateway->setText(item->Info.gateway);
        m.Dns->setText(item->Info.dns);
        // The flag comes from Config while the addresses above come from Info, so the tick shows
        // the configured choice beside the addresses in use.
        m.Dhcp = item->Config.dhcp;
        ShowTick(i);
        SetPlainText(m.Status, item->Status);
    }
    if (m_count == 2) {
        // The module whose configured address the link uses: the device is
        // followed there when it announces a new configuration.
        const QString host = Device()->Host();
        // Both flags are rewritten on each load, so a mark left from an earlier host does not
        // linger. If neither configured address equals the host, both end up false.
        for (int i = 0; i < 2; ++i)
            items.GetItem(i)->UsedByLink = items.GetItem(i)->Config.ip == host;
        // A module the device did not describe is neither edited nor sent.
        const bool second = Device()->EthernetModuleDescribed(1);
        m_secondOpen = second;
        Module& m = m_modules[1];
        // The casts give the braced list a single element type, which QLineEdit* and QLabel*
        // together would not. Disabling the tick label also matters to ImgTICKClick, which ignores
        // a disabled one.
        for (QWidget* w : {static_cast<QWidget*>(m.Ip), static_cast<QWidget*>(m.Mask),
                           static_cast<QWidget*>(m.Gateway), static_cast<QWidget*>(m.Dns),
                           static_cast<QWidget*>(m.Tick)})
            w->setEnabled(second);
        // Replaces the status text that the loop above has just set, so this has to come after it.
        if (!second)
            m.Status->setText(QStringLiteral("Not reported by the device"));
    }
}

void TEthernetDialog::ShowTick(int Index)
{
    m_modules[Index].Tick->setPixmap(TickPicture(m_modules[Index].Dhcp));
}

// Changes only the flag held by the dialog; the model keeps its value until Commit, and closing
// the dialog drops the change. An index outside the bound modules is ignored.
void TEthernetDialog::ImgTICKClick(int Index)
{
    if (Index < 0 || Index >= m_count || !m_modules[Index].Tick->isEnabled())
        return;
    m_modules[Index].Dhcp = !m_modules[Index].Dhcp;
    ShowTick(Index);
}

bool TEthernetDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        for (int i = 0; i < m_count; ++i) {
            if (Watched == m_modules[i].Tick) {
                // The press is taken too, so that the release comes here.
                if (type == QEvent::MouseButtonRelease)
                    ImgTICKClick(i);
                return true;
            }
        }
    }
    // Whatever is not a left click on a tick must go on to the base, whose own filter guards the
    // edits registered with FilterKeys.
    return TNetworkDialog::eventFilter(Watched, Event);
}

// The four values are positional: address, mask, gateway, DNS. BOkClick calls this only after
// FirstBadIPv4Edit has found nothing wrong in the same fields.
TEthernetEdits TEthernetDialog::EditsOf(int Index) const
{
    const Module& m = m_modules[Index];
    return {FourOctets(m.Ip->text()), FourOctets(m.Mask->text()), FourOctets(m.Gateway->text()),
            FourOctets(m.Dns->text())};
}

// The first failed check shows its message and returns with the dialog still open. If a two-module
// form has module 2 closed, second is false: the loop runs once, EthernetFault gets no second set,
// and Commit is given a count of 1.
void TEthernetDialog::BOkClick()
{
    // A two-module model may describe one module only: the other is neither
    // checked against the first nor written from its empty edits. What counts
    // is what the user can edit, not what the model holds by now.
    const bool second = m_count == 2 && m_secondOpen;
    for (int i = 0; i < (second ? 2 : 1); ++i) {
        const Module& m = m_modules[i];
        if (QLineEdit* bad = FirstBadIPv4Edit({m.Ip, m.Mask, m.Gateway, m.Dns})) {
            Tell(aoip::NotAnAddressText(bad->text()));
            bad->setFocus();
            return;
        }
    }
    const std::array<TEthernetEdits, 2> edits{EditsOf(0), second ? EditsOf(1) : TEthernetEdits()};
    const QString fault = EthernetFault(edits[0], second ? std::optional<TEthernetEdits>(edits[1]) : std::nullopt);
    if (!fault.isEmpty()) {
        Tell(fault);
        return;
    }
    // m_modules has two elements even in the one-module form, so index 1 is in range. The extra
    // flag goes unused there because Commit stops at Count.
    const std::array<bool, 2> dhcp{m_modules[0].Dhcp, m_modules[1].Dhcp};
    // The values are captured by copy because the answer comes later, and a reload in the meantime
    // may overwrite the fields. What gets sent is therefore exactly what was checked.
    Confirm(QString(), true, [this, edits, dhcp, second] { Commit(edits, dhcp, second ? 2 : 1); });
}

// Called from the confirmation handler, which has just tested Device(), so there is no test here.
// The modules are written into the list first because the same list is then handed to the send
// call.
void TEthernetDialog::Commit(const std::array<TEthernetEdits, 2>& Edits, const std::array<bool, 2>& Dhcp, int Count)
{
    TEthernetItems& items = Device()->EditInfo().DeviceLists.Ethernets;
    for (int i = 0; i < Count; ++i)
        WriteEthernetModule(Edits[i], Dhcp[i], *items.GetItem(i));
    // The model class puts one module or both in the update; a module the
    // device did not describe is never sent empty.
    if (Count == 1 && m_count == 2)
        Device()->SendEthernetFirstUpdate(items);
    else
        Device()->SendEthernetUpdate(items);
    close();
}

} // namespace corvane

// ---------------------------------------------------------------- two modules

TfmEthernetConfig::TfmEthernetConfig(QWidget* Owner, TCorvane* Device)
    : corvane::TEthernetDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmEthernetConfig>())
{
    ui->setupUi(this);
    // Ties the window to the layout's size hint, so the user cannot resize it; the one-module form
    // has a size grip instead.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui->ImgYES->setPixmap(corvane::TickPicture(true));
    ui->ImgNO->setPixmap(corvane::TickPicture(false));
    // The initializers follow the member order of Module, so swapping two edits would compile and
    // silently mix up their values. Dhcp is left at its default until Bind loads the model.
    Bind(2,
         {Module{ui->EIP1, ui->EMask1, ui->EGateway1, ui->EDNS1, ui->ImgTICK1, ui->LSTATUS1},
          Module{ui->EIP2, ui->EMask2, ui->EGateway2, ui->EDNS2, ui->ImgTICK2, ui->LSTATUS2}},
         ui->LCorvane, ui->ImgHead, ui->BOk, ui->BCancel);
}

// Defined here, where the Ui class is complete, because unique_ptr needs the full type to delete
// it.
TfmEthernetConfig::~TfmEthernetConfig() = default;

// ---------------------------------------------------------------- one module

TfmEthernetConfigOstrand::TfmEthernetConfigOstrand(QWidget* Owner, TCorvane* Device)
    : corvane::TEthernetDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmEthernetConfigOstrand>())
{
    ui->setupUi(this);
    setSizeGripEnabled(true);
    ui->ImgYES->setPixmap(corvane::TickPicture(true));
    ui->ImgNO->setPixmap(corvane::TickPicture(false));
    // The empty Module only fills the array; its null controls are not used with a count of 1.
    Bind(1, {Module{ui->EIP1, ui->EMask1, ui->EGateway1, ui->EDNS1, ui->ImgTICK1, ui->LSTATUS1}, Module{}},
         ui->LCorvane, ui->ImgHead, ui->BOk, ui->BCancel);
}

TfmEthernetConfigOstrand::~TfmEthernetConfigOstrand() = default;

namespace corvane::config {

// Returns null when there is no device, so the caller has to test the result.
QWidget* CreateNetworkWindow(QWidget* Owner, TCorvane* Device)
{
    return Device ? new TfmNetWorkManagement(Owner, Device) : nullptr;
}

QWidget* CreateEthernetWindow(QWidget* Owner, TCorvane* Device)
{
    if (!Device)
        return nullptr;
    if (HasTwoEthernetModules(Device->Model()))
        return new TfmEthernetConfig(Owner, Device);
    return new TfmEthernetConfigOstrand(Owner, Device);
}

} // namespace corvane::config
