#pragma once
// A temporary program folder with the supplied database files, message boxes
// answered by the test, and helpers to prepare installations and start the
// main window on them, alone or on a fake device (described by its family's
// reference reply when the test needs the device's model).
#include "support/FakeDevice.h"
#include "support/TempProgramFolder.h"
#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "device/udmIPConnections.h"
#include "device/ui/uMessageService.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "shell/ufmMain.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "storage/cdsIni.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "storage/udmADOProjects.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace corvane::test {

// The call commands (remote-control "call" messages) a fake device received.
inline QStringList CallCommandsTo(const FakeDevice& Device)
{
    QStringList out;
    for (const QwpFrame& frame : Device.frames()) {
        const QString body = QString::fromLatin1(frame.body);
        if (frame.isRemoteControl() && body.contains(QLatin1String("type=\"call\"")))
            out << body;
    }
    return out;
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A note of unreadable settings is process-wide: one left by an earlier test's closing is not ours.
        TdsIni::ForgetUnreadableSettings();
        // Discovery searches nothing beyond this machine (loopback is never searched).
        TIPValuesList::SetSystemSource(
            [](TIPValuesList& list) { list.AddInterfaceText(QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0")); });
        // Every box is answered here: OK unless the test queued another answer.
        MessageService::SetResponder([this](const QString& text, bool) {
            messages << text;
            if (!answers.empty()) {
                const bool ok = answers.front();
                answers.pop_front();
                return ok;
            }
            return true;
        });
    }
    void TearDown() override
    {
        main.reset();
        MessageService::SetResponder(nullptr);
        TIPValuesList::SetSystemSource({});
    }

    // The supplied files, and settings that keep the start quiet and local.
    void prepareFolder(const QByteArray& extraIni = {}, bool inboundServer = false)
    {
        folder.copyProgramData();
        writeIni(QByteArray("[GENERAL]\nAvoidAutoDiscovering=1\nINCOMING_RMT_CONNECT=") + (inboundServer ? "1" : "0")
                 + "\n" + extraIni);
    }
    void writeIni(const QByteArray& text)
    {
        QFile f(folder.iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QString iniText() const
    {
        QFile f(folder.iniPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // An installation file from the template, listed and (optionally) marked as opened last.
    void makeInstallation(const QString& name, bool lastOpen = true, bool withFile = true)
    {
        if (withFile) {
            ASSERT_TRUE(QFile::copy(folder.path("data/CorvaneBrisal.mdb"), TdmADOConnection::InstallationFilePath(name)));
        }
        TdmADOProjects projects;
        ASSERT_TRUE(projects.OpenProjectsDatabase());
        projects.AddProject(name);
        if (lastOpen)
            projects.SetLastOpenProject(projects.GetProjectId(name));
    }

    // A device row of an installation (opened and closed again for it).
    int addDevice(const QString& name, const QString& description, quint16 port, bool computerCalls = true,
                  TCorvaneModel model = 1, const QString& ip = QStringLiteral("127.0.0.1"))
    {
        TdmADOConnection module;
        if (!module.OpenInstallation(name))
            return -1;
        return module.AddEquipment(QString(), ip, model, description, computerCalls, port);
    }

    // Runs statements on an installation file while the program does not hold it.
    QSqlQuery runOn(const QString& name, const QString& sql, const QVariantList& values = {})
    {
        const QString conn = QStringLiteral("fixture.") + name;
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        if (!db.isValid() || !db.isOpen())
            db = OpenDatabaseFile(conn, TdmADOConnection::InstallationFilePath(name));
        return RunSql(db, sql, values);
    }
    void closeFile(const QString& name) { CloseDatabase(QStringLiteral("fixture.") + name); }
    QStringList column(const QString& name, const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        {
            QSqlQuery q = runOn(name, sql, values);
            while (q.next())
                out << q.value(0).toString();
        }
        closeFile(name);
        return out;
    }
    QStringList storedEventIds(const QString& name)
    {
        return column(name, QStringLiteral("SELECT EventId FROM REGISTERINGEVENTSTEMPLATE ORDER BY Id"));
    }
    QStringList storedEvents(const QString& name)
    {
        return column(name, QStringLiteral("SELECT EventText FROM REGISTERINGEVENTSTEMPLATE ORDER BY Id"));
    }

    // The start most tests share: the settings of prepareFolder (with extraIni), installation
    // "Studio" opened last, holding the fake device (made to listen here) as "Local" of the model,
    // and the program loaded on it. Returns the device's row id; -1, with a failure, when any of
    // it did not come.
    int startOnDevice(FakeDevice& fake, const QByteArray& extraIni = {}, TCorvaneModel model = modelBrisal)
    {
        const int id = studioWith(fake, extraIni, model);
        if (id <= 0)
            return -1;
        start();
        if (!waitLoaded()) {
            ADD_FAILURE() << "the program did not load the installation";
            return -1;
        }
        return id;
    }

    // As startOnDevice, the fake device answering the system query with its family's reference
    // reply; its access code is stored, so nothing is asked (unless storeCode is false: then the
    // program asks it). Returns once the device object is described by the reply.
    int startOnDescribedDevice(FakeDevice& fake, const QByteArray& extraIni = {}, TCorvaneModel model = modelBrisal,
                               bool storeCode = true)
    {
        const QByteArray reply = systemReplyOf(model);
        if (reply.isEmpty()) {
            ADD_FAILURE() << "no reference system reply for model " << int(model);
            return -1;
        }
        fake.addReply("<name>system</name>", fake.reply(reply));
        const int id = studioWith(fake, extraIni, model);
        if (id <= 0)
            return -1;
        if (storeCode) {
            // The reference replies protect remote control with 1234.
            TdmADOConnection module;
            if (!module.OpenInstallation(QStringLiteral("Studio")))
                return -1;
            TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, module.DDBBAccess()).SetRemotePass(1234);
        }
        start();
        if (!waitLoaded()) {
            ADD_FAILURE() << "the program did not load the installation";
            return -1;
        }
        if (!QTest::qWaitFor([&] { return described(id); }, 30000)) {
            ADD_FAILURE() << "the device was not described by its system reply";
            return -1;
        }
        return id;
    }

    // A device row "description" of installation "Studio" (prepareFolder and makeInstallation
    // first) on the fake device, made to listen here, which answers the system query with its
    // family's reference reply (a model without one: nothing is scripted); the access code of the
    // reference replies is stored. Returns the row id; -1, with a failure, when it did not come.
    int addDescribedDevice(FakeDevice& fake, TCorvaneModel model, const QString& description)
    {
        const QByteArray reply = systemReplyOf(model);
        if (!reply.isEmpty())
            fake.addReply("<name>system</name>", fake.reply(reply));
        if (!fake.listen()) {
            ADD_FAILURE() << "the fake device does not listen";
            return -1;
        }
        TdmADOConnection module;
        if (!module.OpenInstallation(QStringLiteral("Studio")))
            return -1;
        const int id = module.AddEquipment(QString(), QStringLiteral("127.0.0.1"), model, description, true, fake.port());
        if (id <= 0) {
            ADD_FAILURE() << "no device row";
            return -1;
        }
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, module.DDBBAccess()).SetRemotePass(1234);
        return id;
    }

    // The equipment manager's "New" dialog, opened through the toolbar as a user would.
    TfmNewCorvane* openAddDialog()
    {
        main->findChild<QAction*>(QStringLiteral("BEquipment"))->trigger();
        TfmNewCorvane01* manager = main->EquipmentManager();
        if (!manager)
            return nullptr;
        QTest::mouseClick(manager->BNew, Qt::LeftButton);
        return manager->AddDialog;
    }
    static void addThrough(TfmNewCorvane* add, const QString& description, const QString& ip)
    {
        add->EDesc->setText(description);
        add->EIP->setText(ip);
        add->EPort->setText(QStringLiteral("4422"));
        QTest::mouseClick(add->BAdd, Qt::LeftButton);
    }

    // The device object of a row as the running program has it; null when there is none.
    TCorvane* deviceOf(int id) const
    {
        return main && main->VisualList() ? main->VisualList()->Fleet().DeviceById(id) : nullptr;
    }
    bool described(int id) const
    {
        const TCorvane* device = deviceOf(id);
        return device && !device->Info().ListInfo.Equipment.Info.EquipmentId.isEmpty();
    }

    // A family's complete "system" reply (tests/protocol/fixtures/families).
    static QByteArray systemReplyOf(TCorvaneModel model)
    {
        static const char* const files[] = {"system_brisal.xml", "system_ostrand.xml", "system_talum.xml",
                                            "system_vastrel.xml", "system_nolk.xml", "system_talum.xml",
                                            "system_talum3.xml", "system_morvik.xml"};
        if (model < modelBrisal || model > modelCount)
            return {};
        QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/families/")
                   + QLatin1String(files[model - 1]));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TfmMain& start()
    {
        main = std::make_unique<TfmMain>();
        // Never the program's own ports: the inbound server takes a free one,
        // and discovery asks where the test's fake devices listen.
        main->SetPorts({0, discoveryPort});
        if (showOnStart)
            main->show(); // as the program does, before any device answers
        return *main;
    }
    // Generous: under the sanitizers on a loaded machine a start has taken over 15 s.
    bool waitLoaded(int timeoutMs = 30000)
    {
        return QTest::qWaitFor([this] { return main->MainEnabled() || main->Terminated(); }, timeoutMs)
               && !main->Terminated();
    }
    bool waitTerminated(int timeoutMs = 30000)
    {
        return QTest::qWaitFor([this] { return main->Terminated(); }, timeoutMs);
    }

    TempProgramFolder folder;
    std::unique_ptr<TfmMain> main;
    QStringList messages;
    std::deque<bool> answers; // OK true, Cancel false
    // The start helpers switch the inbound server on (on a port chosen at run time).
    bool withInboundServer = false;
    // The port discovery sends to (set before start()).
    quint16 discoveryPort = 0;
    // The main window shown as soon as it is made.
    bool showOnStart = false;

private:
    int studioWith(FakeDevice& fake, const QByteArray& extraIni, TCorvaneModel model)
    {
        prepareFolder(extraIni, withInboundServer);
        makeInstallation(QStringLiteral("Studio"));
        if (!fake.listen()) {
            ADD_FAILURE() << "the fake device does not listen";
            return -1;
        }
        const int id = addDevice(QStringLiteral("Studio"), QStringLiteral("Local"), fake.port(), true, model);
        if (id <= 0)
            ADD_FAILURE() << "no device row";
        return id;
    }
};

} // namespace corvane::test
