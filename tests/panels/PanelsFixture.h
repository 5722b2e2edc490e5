#pragma once
// An open installation with a panel area, a panel list and fake devices on
// loopback, for the panel and panel-list tests.
#include "device/DeviceObjectFixture.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "storage/udmADOConnection.h"

#include <QScrollArea>
#include <QWidget>

#include <memory>

namespace corvane::test {

class PanelsTest : public InstallationFixture {
protected:
    void SetUp() override
    {
        savedVersion = QwpVersion;
        QwpVersion = QStringLiteral("1.1");
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        area = std::make_unique<QWidget>();
        area->resize(1600, 900);
        list = std::make_unique<TCorvaneBrisalVisualList>(nullptr, area.get(), module.get());
        CorvaneVisualList = list.get();
    }

    void TearDown() override
    {
        list.reset();
        area.reset();
        QwpVersion = savedVersion;
    }

    // A device row; model type as stored in RELATIONEQUIPMENTTYPE (-1: defaultModel).
    int addRow(const QString& description, quint16 port, bool computerCalls = true, int model = -1,
               const QString& ip = QStringLiteral("127.0.0.1"), const QString& mac = QString())
    {
        return module->AddEquipment(mac, ip, pick(model), description, computerCalls, port);
    }

    // A second row with the address of another, which AddEquipment would replace.
    int addRowBeside(const QString& description, quint16 port, const QString& ip = QStringLiteral("127.0.0.1"))
    {
        RunSql(db(), QStringLiteral("INSERT INTO CORVANELIST (IP, Port, Description, IdCorvaneDevice, IsTCPIPClient) "
                                    "VALUES (?, ?, ?, '', 1)"),
               {ip, port, description});
        return module->GetMaxId();
    }

    // Adds the row's panel as the main window does and shows its main panel.
    TfmCorvaneVisual* addPanel(int id, quint16 port, int model = -1, const QString& ip = QStringLiteral("127.0.0.1"))
    {
        if (!list->AddPanel(id, ip, port, pick(model)))
            return nullptr;
        TfmCorvaneVisual* panel = list->GetItem(list->Count() - 1);
        if (panel->MainPanel) {
            panel->MainPanel->setParent(area.get());
            panel->MainPanel->show();
        }
        return panel;
    }

    // Lets the loop run so that anything due arrives.
    void settle(int ms = 100) { fake.waitFor([] { return false; }, ms); }
    bool waitFor(const std::function<bool()>& condition, int ms = 5000) { return fake.waitFor(condition, ms); }

    TCorvaneModel pick(int model) const { return model < 0 ? defaultModel : static_cast<TCorvaneModel>(model); }

    TCorvaneModel defaultModel = 1;
    FakeDevice fake;
    std::unique_ptr<QWidget> area;
    std::unique_ptr<TCorvaneBrisalVisualList> list;
    QString savedVersion;
};

} // namespace corvane::test
