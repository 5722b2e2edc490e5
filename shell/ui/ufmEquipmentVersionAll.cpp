#include "shell/ui/ufmEquipmentVersionAll.h"

#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The information picture of the tenth click, drawn here.
QPixmap AllInfoPicture()
{
    QPixmap picture(320, 160);
    picture.fill(QColor(30, 40, 60));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter,
                     QStringLiteral("QVK ControlCORVANE\n%1").arg(GetAppVersionText()));
    return picture;
}
} // namespace

TfmEquipmentVersionAll::TfmEquipmentVersionAll(QWidget* Owner, const QString& InstallationName,
                                               TCorvaneBrisalVisualList* List)
    : QWidget(Owner, Qt::Window)
{
    setObjectName(QStringLiteral("fmEquipmentVersionAll"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Equipment Version"));
    auto* layout = new QVBoxLayout(this);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(QStringLiteral("QVK ControlCORVANE:"), this));
    auto* version = new QLabel(GetAppVersionText(), this);
    version->setObjectName(QStringLiteral("LVersion"));
    versionRow->addWidget(version);
    versionRow->addStretch(1);
    layout->addLayout(versionRow);
    auto* installation = new QLabel(InstallationName, this);
    installation->setTextFormat(Qt::PlainText);
    installation->setObjectName(QStringLiteral("LInstallation"));
    layout->addWidget(installation);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListViewCorvane"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QString(), QStringLiteral("Description"), QStringLiteral("IP"), QStringLiteral("CPU"),
                             QStringLiteral("FPGA"), QStringLiteral("DSP")});
    m_list->setColumnWidth(0, 24);
    m_list->setColumnWidth(1, 200);
    layout->addWidget(m_list, 1);
    const int count = List ? List->Count() : 0;
    for (int i = 0; i < count; ++i) {
        TfmCorvaneVisual* panel = List->GetItem(i);
        if (!panel || !panel->Device)
            continue;
        const TCorvane* device = panel->Device;
        const TInfoVersionInfo& versions = device->Info().ListInfo.Version.Info;
        new QTreeWidgetItem(m_list, {QString(), device->Database ? device->Database->GetDeviceDescription() : QString(),
                                     device->Host(), versions.Cpu, versions.Fpga, versions.Dsp});
    }
    resize(700, 350);
}

void TfmEquipmentVersionAll::FormClick()
{
    if (++m_clicks != 10)
        return;
    auto* info = new QLabel(this, Qt::Dialog);
    info->setObjectName(QStringLiteral("fmCorvaneAllInfo"));
    info->setAttribute(Qt::WA_DeleteOnClose);
    info->setPixmap(AllInfoPicture());
    info->show();
    m_allInfo = info;
}

void TfmEquipmentVersionAll::mousePressEvent(QMouseEvent* Event)
{
    QWidget::mousePressEvent(Event);
    FormClick();
}

void TfmEquipmentVersionAll::closeEvent(QCloseEvent* Event)
{
    Event->accept();
    if (OnClose) {
        auto handler = std::move(OnClose);
        OnClose = nullptr;
        handler(this);
    }
}
