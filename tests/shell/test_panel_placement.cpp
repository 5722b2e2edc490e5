// Where the panels of devices added to a running installation go: beside the
// panels already there, never over one.
#include "shell/MainWindowFixture.h"

#include "device/ui/uFileDialogService.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "shell/uMainCommands.h"
#include "shell/uRestartService.h"
#include "shell/ui/ufmEquipmentFiles.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "support/WidgetTestHelpers.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

// Checks the geometry of device panels in a running main window, once for devices added through
// the dialog and once for devices imported from a file. Each test first writes devices with fixed
// positions into the installation, then starts the program, adds more devices and compares the
// rectangles of all panels pairwise. The restart service is replaced by a counter, so a requested
// restart starts no process and the import test plays it by building the window again.
class PanelPlacement : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        RestartService::SetStarter([this] {
            ++restarts;
            return true;
        });
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // The starter captures this fixture, so it must not outlive it: a later test would call
        // into a destroyed object.
        RestartService::SetStarter({});
        FileDialogService::SetResponder({});
    }
    // No two panels of the running program lie over each other.
    void expectNoPanelOverAnother()
    {
        std::vector<std::pair<QString, QRect>> panels;
        for (int i = 0; i < main->VisualList()->Count(); ++i) {
            TfmCorvaneVisual* p = main->VisualList()->GetItem(i);
            // A failed ASSERT leaves only this helper, not the calling test; both tests therefore
            // call it last.
            ASSERT_TRUE(p && p->MainPanel);
            panels.emplace_back(p->Device ? p->Device->Description() : QString(), p->MainPanel->geometry());
        }
        // Starting j at i + 1 compares each pair once: 5 panels give 10 checks, 7 give 21.
        // Rectangles that merely touch pass, since intersects() needs a shared pixel.
        for (size_t i = 0; i < panels.size(); ++i)
            for (size_t j = i + 1; j < panels.size(); ++j)
                EXPECT_FALSE(panels[i].second.intersects(panels[j].second))
                    << panels[i].first.toStdString() << " and " << panels[j].first.toStdString();
    }
    int restarts = 0;
    // Writes the position straight into the device's row, so call it before start(), while the
    // window has yet to load the installation.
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

    TfmNewCorvane* add = openAddDialog();
    ASSERT_TRUE(add);
    for (int i = 0; i < 3; ++i)
        addThrough(add, QStringLiteral("New %1").arg(i + 1), QStringLiteral("10.0.0.%1").arg(i + 2));
    // Two placed and three added: without this count, a device that got no panel would let the
    // overlap check pass unnoticed.
    ASSERT_EQ(main->VisualList()->Count(), 5);
    add->close();

    expectNoPanelOverAnother();
}

// Devices of an equipment file go in beside the panels already there: after
// the restart the import asks for, no panel lies over another.
TEST_F(PanelPlacement, ImportedDevicesPanelsCoverNoOtherPanelAfterTheRestart)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Site"));
    // Five panels where the search of the network laid them.
    const std::vector<QPoint> found = {{10, 10}, {465, 10}, {920, 10}, {10, 180}, {465, 180}};
    // Ports 1 to 5 keep the devices distinct.
    for (size_t i = 0; i < found.size(); ++i)
        placedDevice(QStringLiteral("Found %1").arg(i + 1), int(i + 1), modelBrisal, found[i].x(), found[i].y());
    const QString path = folder.path("equipment.csv");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("IP;Port;Description;MAC\r\n10.1.0.1;4422;Imported one;\r\n10.1.0.2;4422;Imported two;\r\n");
    }
    start();
    main->resize(1400, 900);
    main->show();
    ASSERT_TRUE(waitLoaded());

    FileDialogService::SetResponder([&](bool save, const QString&) { return save ? QString() : path; });
    bool inserted = false;
    // Set up before the trigger below, because the dialog is handled while it is open.
    onNextModal([&](QWidget* w) {
        auto* import = qobject_cast<TfmLoadFileIPs*>(w);
        ASSERT_NE(import, nullptr);
        QTest::mouseClick(import->B1, Qt::LeftButton);
        ASSERT_TRUE(import->BInclude->isEnabled());
        QTest::mouseClick(import->BInclude, Qt::LeftButton);
        // Reached only if no ASSERT above returned early from the lambda, which alone would not
        // stop the test.
        inserted = true;
    });
    main->Commands()->LoadEquipmentList->trigger();
    ASSERT_TRUE(waitTerminated());
    EXPECT_TRUE(inserted);
    EXPECT_EQ(restarts, 1);

    // The old window goes before start() builds the next, which loads five placed and two imported
    // devices.
    main.reset();
    start();
    main->resize(1400, 900);
    main->show();
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(main->VisualList()->Count(), 7);
    expectNoPanelOverAnother();
}

} // namespace
} // namespace corvane::test
