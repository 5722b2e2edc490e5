/*
 * Shows a set of links and, for the one clicked, opens a child dialog, asks about a reboot or
 * closes the hub. The variant's look decides which links are visible and which children reload,
 * while the device's model decides which child a link leads to. Opened children are tracked in a
 * map of guarded pointers: OpenChild works on its entries, the two refresh methods read them
 * through Child, and Closing clears them. CreateMiscellaneousHub builds a hub only for a device
 * whose model has a variant.
 */
#include "config/ufmMiscelaneousSettings.h"

#include "ui_ufmMiscelaneousSettings.h"

#include "config/uLinkLabel.h"
#include "config/uMiscChildren.h"
#include "device/ui/uOpenOnce.h"
#include "device/uTCorvane.h"
#include "protocol/ui/uWindowKit.h"

#include <QPainter>

using namespace corvane::misc;

namespace {

constexpr TMiscLink kAllLinks[] = {TMiscLink::Vumeters, TMiscLink::HeadPhones, TMiscLink::Gpio,
                                   TMiscLink::AuxData,  TMiscLink::Buzzer,     TMiscLink::WebUser,
                                   TMiscLink::Permissions, TMiscLink::Versions, TMiscLink::DateTime,
                                   TMiscLink::Reboot,   TMiscLink::ManageConfig, TMiscLink::Close};

// The header's picture: a small panel of sliders.
QPixmap HeadPicture(const QWidget* Window)
{
    const QSize size(40, 40);
    QPixmap pixmap = corvane::ScreenPixmap(size, corvane::ScreenRatio(Window));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawRoundedRect(QRectF(2, 2, 36, 36), 6, 6);
    p.setPen(QPen(Qt::white, 2));
    const int knobs[3] = {12, 26, 18};
    for (int i = 0; i < 3; ++i) {
        // The rails lie 9 apart, at y = 11, 20 and 29, and the knob positions are x values on
        // them.
        const int y = 11 + i * 9;
        p.drawLine(9, y, 31, y);
        p.setBrush(QColor(0, 160, 0));
        p.drawEllipse(QPointF(knobs[i], y), 3.5, 3.5);
    }
    return pixmap;
}

} // namespace

TfmMiscelaneousSettings::TfmMiscelaneousSettings(QWidget* Owner, TCorvane* Device, TMiscVariant Variant)
    : corvane::TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmMiscelaneousSettings>())
    , m_variant(Variant)
    , m_look(HubLook(Variant))
{
    ui->setupUi(this);
    setObjectName(m_look.ClassName);
    setWindowTitle(m_look.Caption);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    ui->ImgHead->setPixmap(HeadPicture(this));
    ui->LCorvane->setText(DeviceDescription());
    ui->LHeadOperations->setText(m_look.OperationsHeading);

    // Without a device the captions and the child lookup run with model value 0, so the window can
    // still be built.
    const TCorvaneModel model = Device ? Device->Model() : TCorvaneModel(0);
    for (TMiscLink link : kAllLinks) {
        corvane::TLinkLabel* label = Link(link);
        label->setObjectName(LinkName(m_variant, link));
        label->setText(LinkCaption(link, model));
        // A link outside the variant is named and captioned like the rest, then hidden; the
        // continue also skips its click connection.
        if (!m_look.Links.contains(link)) {
            label->hide();
            continue;
        }
        // A dialog not built yet: its link is there but takes no click.
        if (const auto child = ChildOfLink(m_variant, link, model))
            label->setEnabled(bool(ChildRow(*child).Create));
        connect(label, &corvane::TLinkLabel::clicked, this, [this, link] { LinkClick(link); });
    }

    if (Device) {
        // The device can outlive this window; Qt drops both connections when either end is
        // destroyed.
        connect(Device, &TCorvane::deviceItemsChanged, this, &TfmMiscelaneousSettings::RefreshChildren);
        connect(Device, &TCorvane::rtcReceived, this, &TfmMiscelaneousSettings::RefreshDateTime);
    }
}

TfmMiscelaneousSettings::~TfmMiscelaneousSettings() = default;

corvane::TLinkLabel* TfmMiscelaneousSettings::Link(TMiscLink Link) const
{
    switch (Link) {
    case TMiscLink::Vumeters: return ui->LVumeters;
    case TMiscLink::HeadPhones: return ui->LHeadPhones;
    case TMiscLink::Gpio: return ui->LGPIO;
    case TMiscLink::AuxData: return ui->LAuxData;
    case TMiscLink::Buzzer: return ui->Label10;
    case TMiscLink::WebUser: return ui->Label5;
    case TMiscLink::Permissions: return ui->lbPermissions;
    case TMiscLink::Versions: return ui->Label11;
    case TMiscLink::DateTime: return ui->Label9;
    case TMiscLink::Reboot: return ui->Label12;
    case TMiscLink::ManageConfig: return ui->Label4;
    case TMiscLink::Close: return ui->Label1;
    }
    return nullptr;
}

corvane::TDeviceDialog* TfmMiscelaneousSettings::Child(TMiscChild Child) const
{
    // find is used rather than the index operator, so asking for a child adds no entry. An entry
    // can also hold a null pointer, because QPointer clears itself when its dialog is destroyed;
    // both cases come back as null.
    const auto it = m_children.find(Child);
    return it == m_children.end() ? nullptr : it->second.data();
}

void TfmMiscelaneousSettings::LinkClick(TMiscLink Link)
{
    // Repeats the variant check made in the constructor, since LinkClick is public and can be
    // called for a link that is hidden.
    if (IsClosing() || !m_look.Links.contains(Link))
        return;
    // Close is handled before the device check further down, so it works without a device.
    if (Link == TMiscLink::Close) {
        close();
        return;
    }
    if (Link == TMiscLink::Reboot) {
        Reboot();
        return;
    }
    // The model decides at the click (a Talum3 gets its own GPIO dialog).
    if (!Device())
        return;
    if (const auto child = ChildOfLink(m_variant, Link, Device()->Model()))
        OpenChild(*child);
}

void TfmMiscelaneousSettings::OpenChild(TMiscChild Kind)
{
    // The index operator creates an empty entry on first use. It is taken by reference so that
    // OpenOnce works on the map's own pointer, and std::map keeps that reference valid when other
    // kinds are added.
    QPointer<corvane::TDeviceDialog>& ref = m_children[Kind];
    // One of each per hub; an open one is left where it is.
    if (ref)
        return;
    const TMiscChildRow row = ChildRow(Kind);
    if (!row.Create)
        return;
    TMiscChildOptions how;
    // Set for the versions dialog alone, and there only if the variant asks for it; each other
    // kind gets false.
    how.HideFpga = Kind == TMiscChild::Versions && m_look.HideFpga;
    corvane::OpenOnce<corvane::TDeviceDialog>(
        ref, this, {}, [&] { return row.Create(this, Device(), how); },
        OpensModally(Kind) ? corvane::TOpenMode::Modal : corvane::TOpenMode::Show);
}

void TfmMiscelaneousSettings::RefreshChildren()
{
    if (IsClosing())
        return;
    // Every listed child reloads, whichever item was read.
    for (TMiscChild kind : m_look.Refreshed) {
        // A listed kind that is not open gives null and is skipped, so a refresh opens nothing.
        if (corvane::TDeviceDialog* child = Child(kind))
            child->load();
    }
}

void TfmMiscelaneousSettings::RefreshDateTime()
{
    if (IsClosing() || !Device())
        return;
    corvane::TDeviceDialog* child = Child(TMiscChild::DateTime);
    if (!child)
        return;
    // The clock handler is optional in the child table; a row without one ignores the reading.
    if (const TMiscChildRow row = ChildRow(TMiscChild::DateTime); row.ClockReceived)
        row.ClockReceived(child, Device()->DeviceId());
}

void TfmMiscelaneousSettings::Reboot()
{
    Ask(RebootQuestion(), corvane::MessageService::TButtons::OkCancel, [this](bool Ok) {
        if (!Ok)
            return;
        // Directly connected slots run inside this emit, so the device is fetched and checked for
        // null after it and not before.
        emit closeOtherWindowsRequested();
        TCorvane* device = Device();
        if (!device)
            return;
        // The reset goes out before the link closes; the link connects again later.
        device->SendReset();
        device->Disconnect();
    });
}

void TfmMiscelaneousSettings::Closing()
{
    // Hidden and freed, never closed: a child's own closing would send or ask.
    for (auto& [kind, child] : m_children) {
        if (!child)
            continue;
        // Hiding takes effect at once, while deleteLater waits for the event loop, so a child that
        // is still running its own code is not destroyed under itself. Clearing the pointer makes
        // Child report none from here on, although the object lives a little longer.
        child->hide();
        child->deleteLater();
        child = nullptr;
    }
}

namespace corvane::config {

QWidget* CreateMiscellaneousHub(QWidget* Owner, TCorvane* Device)
{
    if (!Device)
        return nullptr;
    // An empty result means the model has no hub; the caller gets null and must check for it.
    const auto variant = misc::VariantOfModel(Device->Model());
    if (!variant)
        return nullptr;
    return new TfmMiscelaneousSettings(Owner, Device, *variant);
}

} // namespace corvane::config
