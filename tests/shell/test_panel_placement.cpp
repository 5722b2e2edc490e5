// Where the panels of devices added to a running installation go: beside the
// panels already there, never over one.
#include "shell/MainWindowFixture.h"

#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "shell/ui/ufmNewCorvane01.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

class PanelPlacement : public MainWindowFixture {
protected:
    int placedDevice(const QString& description, int port, TCorvaneModel model, int left, int top)
    {
        const int id = addDevice(QStringLiteral("Site"), description, quint16(port), true, model);
        runOn(QStringLiteral("Site"),
              QStringLiteral("UPDATE CORVANELIST SET VisualLEFT = ?, VisualTOP = ? WHERE IdCorvaneDDBB = ?"),
              {left, top, id});
        closeFile(QStringLiteral("Site"));
        return id;
    }
};

TEST_F(PanelPlacement, NewDevicesPanelsCoverNoOtherPanel)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Site"));
    placedDevice(QStringLiteral("Brisal"), 1, modelBrisal, 10, 10);
    placedDevice(QStringLiteral("Morvik"), 2, modelMorvik, 48, 200);
    start();
    main->resize(1400, 900);
    main->show();
    ASSERT_TRUE(waitLoaded());

    main->findChild<QAction*>(QStringLiteral("BEquipment"))->trigger();
    TfmNewCorvane01* manager = main->EquipmentManager();
    ASSERT_TRUE(manager);
    QTest::mouseClick(manager->BNew, Qt::LeftButton);
    TfmNewCorvane* add = manager->AddDialog;
    ASSERT_TRUE(add);
    for (int i = 0; i < 3; ++i) {
        add->EDesc->setText(QStringLiteral("New %1").arg(i + 1));
        add->EIP->setText(QStringLiteral("10.0.0.%1").arg(i + 2));
        add->EPort->setText(QStringLiteral("4422"));
        QTest::mouseClick(add->BAdd, Qt::LeftButton);
    }
    ASSERT_EQ(main->VisualList()->Count(), 5);
    add->close();

    std::vector<std::pair<QString, QRect>> panels;
    for (int i = 0; i < main->VisualList()->Count(); ++i) {
        TfmCorvaneVisual* p = main->VisualList()->GetItem(i);
        ASSERT_TRUE(p && p->MainPanel);
        panels.emplace_back(p->Device ? p->Device->Description() : QString(), p->MainPanel->geometry());
    }
    for (size_t i = 0; i < panels.size(); ++i)
        for (size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_FALSE(panels[i].second.intersects(panels[j].second))
                << panels[i].first.toStdString() << " and " << panels[j].first.toStdString();
}

} // namespace
} // namespace corvane::test
