/*
 * Lets the user pick colours on two tabs and holds them back until they are applied. The type page
 * keeps its pending colours in the example frames, the device page in the tree items. Selecting a
 * row brings up the example frame of its group, and ChooseColour changes that frame. Apply writes
 * the visible page, while restore writes the default everywhere; both end in Finish, which tells
 * the owner and closes.
 */
#include "shell/ui/ufmColorEquipment.h"

#include "device/ui/uMessageService.h"
#include "protocol/uCorvaneBrisalClassesRecords.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "shell/ui/uSettingsRules.h"
#include "shell/ui/uShellServices.h"
#include "storage/uInstallationOperations.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"
#include "protocol/ui/uWindowKit.h"
#include "ui_ufmColorEquipment.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <array>

using namespace corvane;
using namespace corvane::settings;

namespace {
constexpr int kIdRole = Qt::UserRole;
constexpr int kColourRole = Qt::UserRole + 1;
constexpr int kTypeRole = Qt::UserRole + 2;

// The "colourInt" property is the value that is read back later; the palette merely displays it.
// The number is in BGR order, so 255 is pure red.
void paint(QFrame* frame, int colour)
{
    frame->setProperty("colourInt", colour);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, ColourFromBgr(colour));
    frame->setPalette(palette);
}

} // namespace

TfmColorEquipment::TfmColorEquipment(QWidget* Owner, TdmADOConnection* ConnectionModule)
    : QDialog(Owner)
    , ui(std::make_unique<Ui::TfmColorEquipment>())
    , m_connection(ConnectionModule)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_pages = ui->PageControl1;
    m_typeTree = ui->TreeEquipment;
    m_deviceTree = ui->TreeIndividually;
    m_typePreview = ui->StackType;
    m_devicePreview = ui->StackDevice;
    const std::array<QFrame*, 7> typeExamples = {ui->PanelType0, ui->PanelType1, ui->PanelType2, ui->PanelType3,
                                                 ui->PanelType4, ui->PanelType5, ui->PanelType6};
    const std::array<QFrame*, 7> deviceExamples = {ui->PanelDevice0, ui->PanelDevice1, ui->PanelDevice2,
                                                   ui->PanelDevice3, ui->PanelDevice4, ui->PanelDevice5,
                                                   ui->PanelDevice6};
    const std::array<QLabel*, 7> deviceCaptions = {ui->LDevice0, ui->LDevice1, ui->LDevice2, ui->LDevice3,
                                                   ui->LDevice4, ui->LDevice5, ui->LDevice6};
    // Index g means the same group in all three arrays and in the pages of both preview stacks.
    // GroupModelType(g) names the model type whose stored colour stands for the whole group.
    for (int g = 0; g < 7; ++g) {
        m_typeExample[g] = typeExamples[g];
        m_deviceExample[g] = deviceExamples[g];
        m_deviceCaption[g] = deviceCaptions[g];
        paint(m_typeExample[g], GetColorType(TCorvaneModel(GroupModelType(g))));
    }

    // Trees.
    const auto types = m_connection->GetEquipmentTypes();
    for (int i = 0; i < types->Count(); ++i) {
        const TEquipmentTypeItem* type = types->GetItem(i);
        // These two types get no row here; what Apply writes is decided by TypeWriteOrder, not by
        // this tree.
        if (type->ModelType == 6 || type->ModelType == 7)
            continue;
        auto* item = new QTreeWidgetItem(m_typeTree, {type->Text});
        item->setData(0, kTypeRole, int(type->ModelType));
    }
    const auto devices = m_connection->GetEquipmentDescAndColorList();
    for (int i = 0; i < devices->Count(); ++i) {
        const auto* device = devices->GetItem(i);
        auto* item = new QTreeWidgetItem(m_deviceTree, {device->DeviceText});
        // Colour and type are copied into the item, so selecting and recolouring need no further
        // access to the installation before Apply.
        item->setData(0, kIdRole, device->IdCorvaneDDBB);
        item->setData(0, kColourRole, corvane::EquipmentColourOf(*m_connection, device->IdCorvaneDDBB));
        item->setData(0, kTypeRole, int(corvane::EquipmentTypeOf(*m_connection, device->IdCorvaneDDBB)));
    }
    connect(m_typeTree, &QTreeWidget::currentItemChanged, this, &TfmColorEquipment::TreeEquipmentChange);
    connect(m_deviceTree, &QTreeWidget::currentItemChanged, this, &TfmColorEquipment::TreeIndividuallyChange);
    // The selection is made after the signals are connected, so the handlers run once and the
    // previews match the first rows.
    if (m_typeTree->topLevelItemCount() > 0)
        m_typeTree->setCurrentItem(m_typeTree->topLevelItem(0));
    if (m_deviceTree->topLevelItemCount() > 0)
        m_deviceTree->setCurrentItem(m_deviceTree->topLevelItem(0));
    m_pages->setCurrentIndex(0);

    // One button serves both tabs, and the tab visible at the moment of the click decides which
    // colour is changed.
    connect(ui->B1, &QPushButton::clicked, this,
            [this] { m_pages->currentIndex() == 0 ? B1Click() : B5Click(); });
    connect(ui->BApply, &QPushButton::clicked, this, &TfmColorEquipment::BApplyClick);
    connect(ui->BCancel, &QPushButton::clicked, this, &TfmColorEquipment::BCancelClick);
    connect(ui->BRestoreColors1, &QPushButton::clicked, this, &TfmColorEquipment::BRestoreColors1Click);
}

TfmColorEquipment::~TfmColorEquipment() = default;

int TfmColorEquipment::TypeExampleColour(int Group) const { return m_typeExample[Group]->property("colourInt").toInt(); }
int TfmColorEquipment::DeviceExampleColour(int Group) const
{
    return m_deviceExample[Group]->property("colourInt").toInt();
}
int TfmColorEquipment::ShownTypeGroup() const { return m_typePreview->currentIndex(); }
int TfmColorEquipment::ShownDeviceGroup() const { return m_devicePreview->currentIndex(); }
QString TfmColorEquipment::DeviceExampleCaption(int Group) const { return m_deviceCaption[Group]->text(); }

void TfmColorEquipment::TreeEquipmentChange()
{
    QTreeWidgetItem* item = m_typeTree->currentItem();
    if (!item)
        return;
    const int group = ColourGroupOf(item->data(0, kTypeRole).toInt());
    // A type without a group leaves the previous example on display.
    if (group >= 0)
        m_typePreview->setCurrentIndex(group);
}

void TfmColorEquipment::TreeIndividuallyChange()
{
    QTreeWidgetItem* item = m_deviceTree->currentItem();
    if (!item)
        return;
    int group = ColourGroupOf(item->data(0, kTypeRole).toInt());
    // A device whose type has no group borrows the first frame, so its colour can still be seen
    // and changed.
    if (group < 0)
        group = 0;
    m_devicePreview->setCurrentIndex(group);
    m_deviceCaption[group]->setText(item->text(0));
    // Devices of one group share a frame, so caption and colour are set anew at each selection.
    paint(m_deviceExample[group], item->data(0, kColourRole).toInt());
}

void TfmColorEquipment::ChooseColour(bool Individually)
{
    // The frame on display is the one being edited, and its stored number is the starting colour
    // of the chooser.
    QFrame* frame = Individually ? m_deviceExample[m_devicePreview->currentIndex()]
                                 : m_typeExample[m_typePreview->currentIndex()];
    const QColor chosen = ShellServices::ChooseColour(this, ColourFromBgr(frame->property("colourInt").toInt()));
    if (!chosen.isValid())
        return;
    const int colour = BgrFromColour(chosen);
    paint(frame, colour);
    // The device's colour must go into its item as well: the shared frame is repainted when
    // another device is selected, and BApplyClick reads the items. On the type page the frame
    // itself is the store.
    if (Individually)
        if (QTreeWidgetItem* item = m_deviceTree->currentItem())
            item->setData(0, kColourRole, colour);
}

void TfmColorEquipment::B1Click() { ChooseColour(false); }
void TfmColorEquipment::B5Click() { ChooseColour(true); }

void TfmColorEquipment::BApplyClick()
{
    if (!MessageService::AskOkCancel(this, QStringLiteral("Do you want to apply changes ?")))
        return;
    // Pending colours of the hidden page are dropped, because Finish closes the dialog.
    if (m_pages->currentIndex() == 0) {
        // Types of one group get the same colour. ColourGroupOf must give 0 to 6 for each type in
        // TypeWriteOrder, since the result indexes the frame array unchecked.
        for (int type : TypeWriteOrder())
            SetColorType(TCorvaneModel(type), TypeExampleColour(ColourGroupOf(type)));
        for (int type : TypeWriteOrder())
            corvane::SetEquipmentColourForType(*m_connection, TCorvaneModel(type), TypeExampleColour(ColourGroupOf(type)));
    } else {
        // All devices are written, including those whose colour was not touched.
        for (int i = 0; i < m_deviceTree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = m_deviceTree->topLevelItem(i);
            corvane::SetEquipmentColour(*m_connection, item->data(0, kIdRole).toInt(), item->data(0, kColourRole).toInt());
        }
    }
    Finish();
}

void TfmColorEquipment::BRestoreColors1Click()
{
    if (!MessageService::AskOkCancel(this, QStringLiteral("Restore original color to all equipment. Continue ?")))
        return;
    // This ignores the visible tab and any pending colours: devices and types alike go back to
    // DefaultColour.
    corvane::SetEquipmentColourForAll(*m_connection, DefaultColour);
    for (int type : TypeWriteOrder())
        SetColorType(TCorvaneModel(type), DefaultColour);
    Finish();
}

void TfmColorEquipment::Finish()
{
    // The owner is told after the writing is done, so it can read the new colours, and before
    // close(), which leads to the deletion of this dialog.
    if (OnApply)
        OnApply();
    close();
}

void TfmColorEquipment::BCancelClick() { close(); }

void TfmColorEquipment::closeEvent(QCloseEvent* Event)
{
    Event->accept();
}
