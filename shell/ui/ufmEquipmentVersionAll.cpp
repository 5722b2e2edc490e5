/*
 * Lists the program's version and one row of CPU, FPGA and DSP versions for each panel that has a
 * device. The rows are read once, in the constructor, and do not follow later changes. Mouse
 * presses that reach the window are counted by FormClick, and the tenth opens a drawn picture in a
 * window of its own. That picture is a child of this window, which deletes itself when closed.
 */
#include "shell/ui/ufmEquipmentVersionAll.h"

#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "protocol/ui/uWindowKit.h"
#include "protocol/ui/uViewFit.h"
#include "ui_ufmEquipmentVersionAll.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>

namespace {
// The information picture of the tenth click, drawn here.
QPixmap AllInfoPicture()
{
    QPixmap picture = corvane::ScreenPixmap(QSize(320, 160), corvane::ScreenRatio(), QColor(30, 40, 60));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(14);
    font.setBold(true);
    painter.setFont(font);
    // The rectangle repeats the size given to ScreenPixmap; change both together or the text is no
    // longer centred.
    painter.drawText(QRect(0, 0, 320, 160), Qt::AlignCenter,
                     QStringLiteral("QVK ControlCORVANE\n%1").arg(GetAppVersionText()));
    return picture;
}
} // namespace

TfmEquipmentVersionAll::TfmEquipmentVersionAll(QWidget* Owner, const QString& InstallationName,
                                               TCorvaneBrisalVisualList* List)
    : QWidget(Owner, corvane::kOverOpenerWindow)
    , ui(std::make_unique<Ui::TfmEquipmentVersionAll>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // No Close of its own: Esc closes it as its close box does.
    corvane::CloseOnEscape(this);
    ui->LVersion->setText(GetAppVersionText());
    ui->LInstallation->setText(InstallationName);
    m_list = ui->ListViewCorvane;
    m_list->setColumnWidth(0, 24);
    m_list->setColumnWidth(1, 200);
    // A null List gives a count of 0 and so an empty table.
    const int count = List ? List->Count() : 0;
    for (int i = 0; i < count; ++i) {
        TfmCorvaneVisual* panel = List->GetItem(i);
        // Panels without a device are skipped, so row numbers need not match panel indexes.
        if (!panel || !panel->Device)
            continue;
        const TCorvane* device = panel->Device;
        const TInfoVersionInfo& versions = device->Info().ListInfo.Version.Info;
        // Passing m_list as parent both adds the row and hands over its ownership. The first
        // column stays empty.
        new QTreeWidgetItem(m_list, {QString(), device->Description(),
                                     device->Host(), versions.Cpu, versions.Fpga, versions.Dsp});
    }
}

TfmEquipmentVersionAll::~TfmEquipmentVersionAll() = default;

void TfmEquipmentVersionAll::FormClick()
{
    // Compares with exactly 10, so the presses before and after the tenth do nothing and the
    // picture opens once per window.
    if (++m_clicks != 10)
        return;
    // Qt::Dialog makes the label a separate window although it has a parent.
    auto* info = new QLabel(this, Qt::Dialog);
    info->setObjectName(QStringLiteral("fmCorvaneAllInfo"));
    info->setAttribute(Qt::WA_DeleteOnClose);
    info->setPixmap(AllInfoPicture());
    info->show();
    // m_allInfo is a QPointer: it becomes null when the closed label deletes itself, so AllInfo()
    // does not return a dangling pointer.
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
}
