/*
 * Fills a tree with the devices of the panel list and stores each device's id on its node, so that
 * the selection is later read from the tree without going back to the list. It also maps call
 * states to stress actions and hands masked text to the user in a file.
 */
#include "shell/ui/uLogDeviceTree.h"

#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uProgramPaths.h"
#include "protocol/uXmlMask.h"
#include "shell/ui/uShellServices.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "protocol/ui/uViewFit.h"
#include "protocol/ui/uWindowKit.h"

#include <QPainter>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace corvane::logmode {

namespace {
QIcon LinkIcon(bool up)
{
    QPixmap picture = corvane::ScreenPixmap(QSize(12, 12), corvane::ScreenRatio(), Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(up ? QColor(0, 170, 0) : QColor(190, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(picture);
}
} // namespace

QString DeviceDescription(const TCorvane& Device)
{
    return Device.Description();
}

QString DescriptionAndAddress(const TCorvane& Device)
{
    return DeviceDescription(Device) + QStringLiteral(" -") + Device.Host();
}

void FillDeviceTree(QTreeWidget* Tree, TCorvaneBrisalVisualList* List, bool WithModel)
{
    Tree->clear();
    const int count = List ? List->Count() : 0;
    for (int i = 0; i < count; ++i) {
        TfmCorvaneVisual* panel = List->GetItem(i);
        // Panels without a device get no node, so a node's position can differ from the panel's
        // position in the list. Identify a device by DeviceIdRole, not by its row.
        if (!panel || !panel->Device)
            continue;
        const TCorvane& device = *panel->Device;
        QString text = DeviceDescription(device);
        if (WithModel)
            text += QStringLiteral(" -") + ModelToDisplayName(device.Model());
        auto* node = new QTreeWidgetItem(Tree, {text});
        node->setData(0, DeviceIdRole, panel->IdCorvaneDDBB);
        // The next role holds the link state as 1 or 0. State and icon are taken at filling time
        // and do not follow the link afterwards.
        node->setData(0, DeviceIdRole + 1, device.IsConnected() ? 1 : 0);
        node->setIcon(0, LinkIcon(device.IsConnected()));
    }
    if (Tree->topLevelItemCount() > 0)
        Tree->setCurrentItem(Tree->topLevelItem(0));
    // The list is as wide as its longest name (up to half the screen), so that
    // no device's name is cut while the window has room.
    int widest = 0;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        widest = std::max(widest, CellTextWidth(Tree, Tree->model()->index(i, 0)));
    // Room for both frame edges and a vertical scroll bar, so that the bar does not cover the
    // longest name.
    const int frame = 2 * Tree->frameWidth() + Tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Tree);
    const QRect area = AvailableAreaAt(Tree->window()->geometry().center());
    // With widest + frame at 300 on a 1920 wide screen the minimum is 300; at 1200 it stops at
    // 960. The limit itself never falls below 100.
    Tree->setMinimumWidth(std::min(widest + frame, std::max(100, area.width() / 2)));
}

int SelectedDeviceId(const QTreeWidget* Tree)
{
    const QTreeWidgetItem* item = Tree->currentItem();
    return item ? item->data(0, DeviceIdRole).toInt() : -1;
}

int StressAction(int CallState)
{
    // The idle result 0 also covers states 1, 6 and 7 and any unknown value.
    switch (CallState) {
    case 0:
    case 8: return 1;
    case 2:
    case 3:
    case 4:
    case 5: return 2;
    default: return 0;
    }
}

void OpenInNotepad(const QString& Text)
{
    try {
        const QString path = ProgramSubPath(QStringLiteral("log/aux_notepad.txt"));
        // Masking comes before the write, so the plain text is not put on disk here. If saving
        // throws, nothing is opened.
        SaveTextFile(path, MaskXmlPasswords(Text));
        ShellServices::OpenLocalFile(path);
    } catch (...) {
    }
}

} // namespace corvane::logmode
