/*
 * Edits the address, port and FEC flag of one replica, either in a device's line or as plain
 * values for a caller. Both constructors end in Build(), which fills the fields from the replica
 * if there is one. BAddClick() checks the address and then splits: with a device it writes the
 * slot, sends the interface and closes; with a negative channel index it accepts the dialog, and
 * the caller reads the values from the accepted signal.
 */
#include "config/ufmReplicasAdd.h"

#include "ui_ufmReplicasAdd.h"

#include "config/uAoipRules.h"
#include "config/uDialogKit.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uAdminPictures.h"

#include <QPainter>
#include <QPixmap>

namespace {
QPixmap EditModePicture()
{
    QPixmap pixmap(20, 20);
    // A new QPixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0xf0, 0xc0, 0x30));
    p.drawPolygon(QPolygon({QPoint(4, 13), QPoint(13, 4), QPoint(16, 7), QPoint(7, 16)}));
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawPolygon(QPolygon({QPoint(4, 13), QPoint(7, 16), QPoint(3, 17)}));
    return pixmap;
}
} // namespace

TfmReplicasAdd::TfmReplicasAdd(QWidget* Owner, const TReplica* Initial)
    : corvane::TDeviceDialog(Owner, nullptr)
    , ui(std::make_unique<Ui::TfmReplicasAdd>())
{
    Build(Initial);
}

TfmReplicasAdd::TfmReplicasAdd(QWidget* Owner, TCorvane* Device, int Channel, int Slot)
    : corvane::TDeviceDialog(Owner, Device, Channel)
    , ui(std::make_unique<Ui::TfmReplicasAdd>())
    , m_slot(Slot)
{
    // Stays null without a device or when the slot is not found; Build() then shows the form for a
    // new replica.
    const TReplica* replica = nullptr;
    if (Device)
        replica = corvane::aoip::LineOf(Device->Info(), Channel).Config.Replicas.GetItem(Slot);
    Build(replica);
}

TfmReplicasAdd::~TfmReplicasAdd() = default;

TfmReplicasAdd* TfmReplicasAdd::EditValues(QWidget* Owner, const TReplica* Initial, TAccepted Accepted)
{
    auto* editor = new TfmReplicasAdd(Owner, Initial);
    corvane::GiveFocusBackOnClose(editor, Owner);
    // Connected before the dialog opens, with the editor itself as context, so the callback reads
    // the values while the editor still exists.
    connect(editor, &QDialog::accepted, editor, [editor, Accepted = std::move(Accepted)] {
        if (Accepted)
            Accepted(editor->IpText(), editor->PortValue(), editor->FecEnabled());
    });
    editor->open();
    return editor;
}

void TfmReplicasAdd::Build(const TReplica* Initial)
{
    ui->setupUi(this);
    corvane::MakeIPv4Edit(ui->JvIPAddress);
    // The range must come before setValue() below, which clamps to the range in force: at the
    // QSpinBox default of 0 to 99, port 5004 would become 99.
    ui->spPort->setRange(corvane::aoip::kReplicaPortMin, corvane::aoip::kReplicaPortMax);
    ui->LinfoMode->setText(QStringLiteral("Insert new replica values"));
    if (Initial) {
        m_editing = true;
        ui->ImgEditMode->setPixmap(EditModePicture());
        ui->ImgEditMode->show();
        ui->BAdd->setText(QStringLiteral("Edit"));
        ui->LinfoMode->setText(QStringLiteral("Edit replica values"));
        ui->JvIPAddress->setText(corvane::aoip::DestinationAddress(Initial->destination));
        // A port outside the editor's range shows its nearest bound.
        if (const auto port = corvane::aoip::WholeNumber(corvane::aoip::DestinationPort(Initial->destination)))
            ui->spPort->setValue(*port);
        // Without an initial replica FEC stays on, the default of m_fec.
        m_fec = Initial->fec_enabled;
    }
    ShowFec();
    connect(ui->BAdd, &QPushButton::clicked, this, &TfmReplicasAdd::BAddClick);
    connect(ui->B3, &QPushButton::clicked, this, &TfmReplicasAdd::B3Click);
    connect(ui->ImgFecEnabled, &QToolButton::clicked, this, &TfmReplicasAdd::ImgFecEnabledClick);
}

QString TfmReplicasAdd::IpText() const
{
    return ui->JvIPAddress->text().trimmed();
}

int TfmReplicasAdd::PortValue() const
{
    return ui->spPort->value();
}

// m_fec holds the state and the button only displays it, so call this after each change.
void TfmReplicasAdd::ShowFec()
{
    ui->ImgFecEnabled->setIcon(m_fec ? corvane::ToggleYesPicture() : corvane::ToggleNoPicture());
    ui->ImgFecEnabled->setToolTip(m_fec ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void TfmReplicasAdd::ImgFecEnabledClick()
{
    m_fec = !m_fec;
    ShowFec();
}

void TfmReplicasAdd::BAddClick()
{
    // A partly typed address would reach the device (or the contact) as it stands.
    if (!corvane::IsIPv4Text(IpText())) {
        Tell(corvane::aoip::NotAnAddressText(IpText()));
        return;
    }
    if (!Device()) {
        // No device is normal for a value editor, which has a negative channel index; with a real
        // channel it means the device has gone.
        if (ChannelIndex() < 0) {
            accept();
            return;
        }
        close(); // the device went while the editor was open
        return;
    }
    // The replica is looked up by slot at this moment, because a pointer kept since opening could
    // refer to data that was replaced meanwhile.
    TReplica* replica = corvane::aoip::LineOf(Device()->EditInfo(), ChannelIndex()).Config.Replicas.GetItem(m_slot);
    // The device reported the line again without this replica (cleared elsewhere).
    if (!replica || !replica->enabled) {
        Tell(corvane::aoip::ReplicaGoneText());
        return;
    }
    // Address and port travel as one text joined by a colon, the form that Build() takes apart
    // again.
    replica->SetDestination(IpText() + QLatin1Char(':') + QString::number(PortValue()));
    replica->SetFecEnabled(m_fec);
    Device()->SendInterfaceUpdate(Device()->Info().DeviceLists.Interfaces.Aoip.Name, interfaceKindAoip);
    close();
}

void TfmReplicasAdd::B3Click()
{
    // A value editor reports the cancel through rejected(); a device editor has nothing to report
    // and just closes.
    if (ChannelIndex() < 0)
        reject();
    else
        close();
}
