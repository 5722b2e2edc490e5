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

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace corvane;
using namespace corvane::settings;

namespace {
constexpr int kIdRole = Qt::UserRole;
constexpr int kColourRole = Qt::UserRole + 1;
constexpr int kTypeRole = Qt::UserRole + 2;
const char* const kGroupNames[7] = {"Unknown",       "Corvane Brisal", "Corvane Ostrand", "Corvane Talum",
                                    "Corvane Vastrel", "Corvane Nolk",   "Corvane Morvik"};

void paint(QFrame* frame, int colour)
{
    frame->setProperty("colourInt", colour);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, ColourFromInt(colour));
    frame->setPalette(palette);
}

QFrame* example(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Box);
    frame->setMinimumSize(200, 90);
    return frame;
}
} // namespace

TfmColorEquipment::TfmColorEquipment(QWidget* Owner, TdmADOConnection* ConnectionModule)
    : QDialog(Owner)
    , m_connection(ConnectionModule)
{
    setObjectName(QStringLiteral("fmColorEquipment"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ControlCORVANE"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Customize equipment color"), this);
    heading->setObjectName(QStringLiteral("LHeading"));
    layout->addWidget(heading);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages, 1);

    // Equipment type
    auto* typePage = new QWidget(m_pages);
    auto* tLayout = new QHBoxLayout(typePage);
    m_typeTree = new QTreeWidget(typePage);
    m_typeTree->setObjectName(QStringLiteral("TreeEquipment"));
    m_typeTree->setHeaderHidden(true);
    tLayout->addWidget(m_typeTree);
    m_typePreview = new QStackedWidget(typePage);
    for (int g = 0; g < 7; ++g) {
        auto* page = new QWidget(m_typePreview);
        auto* pLayout = new QVBoxLayout(page);
        auto* caption = new QLabel(QString::fromLatin1(kGroupNames[g]), page);
        pLayout->addWidget(caption);
        m_typeExample[g] = example(page, QStringLiteral("PanelType%1").arg(g));
        pLayout->addWidget(m_typeExample[g]);
        pLayout->addWidget(new QLabel(QStringLiteral("Click Color button to select the equipment type color."), page));
        pLayout->addWidget(new QLabel(QStringLiteral("Click Apply to corfirm changes."), page));
        m_typePreview->addWidget(page);
        paint(m_typeExample[g], GetColorType(TCorvaneModel(GroupModelType(g))));
    }
    tLayout->addWidget(m_typePreview, 1);
    m_pages->addTab(typePage, QStringLiteral("Equipment type"));

    // Individually
    auto* devicePage = new QWidget(m_pages);
    auto* dLayout = new QHBoxLayout(devicePage);
    m_deviceTree = new QTreeWidget(devicePage);
    m_deviceTree->setObjectName(QStringLiteral("TreeIndividually"));
    m_deviceTree->setHeaderHidden(true);
    dLayout->addWidget(m_deviceTree);
    m_devicePreview = new QStackedWidget(devicePage);
    for (int g = 0; g < 7; ++g) {
        auto* page = new QWidget(m_devicePreview);
        auto* pLayout = new QVBoxLayout(page);
        m_deviceCaption[g] = new QLabel(page);
        m_deviceCaption[g]->setTextFormat(Qt::PlainText);
        m_deviceCaption[g]->setObjectName(QStringLiteral("LDevice%1").arg(g));
        pLayout->addWidget(m_deviceCaption[g]);
        m_deviceExample[g] = example(page, QStringLiteral("PanelDevice%1").arg(g));
        pLayout->addWidget(m_deviceExample[g]);
        pLayout->addStretch(1);
        m_devicePreview->addWidget(page);
    }
    dLayout->addWidget(m_devicePreview, 1);
    m_pages->addTab(devicePage, QStringLiteral("Individually"));

    auto* buttons = new QHBoxLayout;
    auto* colour = new QPushButton(QStringLiteral("Color..."), this);
    colour->setObjectName(QStringLiteral("B1"));
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("BApply"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BCancel"));
    auto* restore = new QPushButton(QStringLiteral("Restore original color"), this);
    restore->setObjectName(QStringLiteral("BRestoreColors1"));
    buttons->addWidget(colour);
    buttons->addStretch(1);
    buttons->addWidget(restore);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Trees.
    const auto types = m_connection->GetEquipmentTypes();
    for (int i = 0; i < types->Count(); ++i) {
        const TEquipmentTypeItem* type = types->GetItem(i);
        if (type->ModelType == 6 || type->ModelType == 7)
            continue;
        auto* item = new QTreeWidgetItem(m_typeTree, {type->Text});
        item->setData(0, kTypeRole, int(type->ModelType));
    }
    const auto devices = m_connection->GetEquipmentDescAndColorList();
    for (int i = 0; i < devices->Count(); ++i) {
        const auto* device = devices->GetItem(i);
        auto* item = new QTreeWidgetItem(m_deviceTree, {device->DeviceText});
        item->setData(0, kIdRole, device->IdCorvaneDDBB);
        item->setData(0, kColourRole, corvane::EquipmentColourOf(*m_connection, device->IdCorvaneDDBB));
        item->setData(0, kTypeRole, int(corvane::EquipmentTypeOf(*m_connection, device->IdCorvaneDDBB)));
    }
    connect(m_typeTree, &QTreeWidget::currentItemChanged, this, &TfmColorEquipment::TreeEquipmentChange);
    connect(m_deviceTree, &QTreeWidget::currentItemChanged, this, &TfmColorEquipment::TreeIndividuallyChange);
    if (m_typeTree->topLevelItemCount() > 0)
        m_typeTree->setCurrentItem(m_typeTree->topLevelItem(0));
    if (m_deviceTree->topLevelItemCount() > 0)
        m_deviceTree->setCurrentItem(m_deviceTree->topLevelItem(0));
    m_pages->setCurrentIndex(0);

    connect(colour, &QPushButton::clicked, this,
            [this] { m_pages->currentIndex() == 0 ? B1Click() : B5Click(); });
    connect(apply, &QPushButton::clicked, this, &TfmColorEquipment::BApplyClick);
    connect(cancel, &QPushButton::clicked, this, &TfmColorEquipment::BCancelClick);
    connect(restore, &QPushButton::clicked, this, &TfmColorEquipment::BRestoreColors1Click);
}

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
    if (group >= 0)
        m_typePreview->setCurrentIndex(group);
}

void TfmColorEquipment::TreeIndividuallyChange()
{
    QTreeWidgetItem* item = m_deviceTree->currentItem();
    if (!item)
        return;
    int group = ColourGroupOf(item->data(0, kTypeRole).toInt());
    if (group < 0)
        group = 0;
    m_devicePreview->setCurrentIndex(group);
    m_deviceCaption[group]->setText(item->text(0));
    paint(m_deviceExample[group], item->data(0, kColourRole).toInt());
}

void TfmColorEquipment::ChooseColour(bool Individually)
{
    QFrame* frame = Individually ? m_deviceExample[m_devicePreview->currentIndex()]
                                 : m_typeExample[m_typePreview->currentIndex()];
    const QColor chosen = ShellServices::ChooseColour(this, ColourFromInt(frame->property("colourInt").toInt()));
    if (!chosen.isValid())
        return;
    const int colour = ColourToInt(chosen);
    paint(frame, colour);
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
    if (m_pages->currentIndex() == 0) {
        for (int type : TypeWriteOrder())
            SetColorType(TCorvaneModel(type), TypeExampleColour(ColourGroupOf(type)));
        for (int type : TypeWriteOrder())
            corvane::SetEquipmentColourForType(*m_connection, TCorvaneModel(type), TypeExampleColour(ColourGroupOf(type)));
    } else {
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
    corvane::SetEquipmentColourForAll(*m_connection, DefaultColour);
    for (int type : TypeWriteOrder())
        SetColorType(TCorvaneModel(type), DefaultColour);
    Finish();
}

void TfmColorEquipment::Finish()
{
    if (OnApply)
        OnApply();
    close();
}

void TfmColorEquipment::BCancelClick() { close(); }

void TfmColorEquipment::closeEvent(QCloseEvent* Event)
{
    Event->accept();
    if (OnClose) {
        auto handler = std::move(OnClose);
        OnClose = nullptr;
        handler(this);
    }
}
