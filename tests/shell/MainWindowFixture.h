#pragma once
// A temporary program folder with the supplied database files, message boxes
// answered by the test, and helpers to prepare installations and start the
// main window on them.
#include "support/TempProgramFolder.h"
#include "device/udmIPConnections.h"
#include "device/ui/uMessageService.h"
#include "shell/ufmMain.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "storage/udmADOProjects.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace corvane::test {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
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

    TfmMain& start()
    {
        main = std::make_unique<TfmMain>();
        return *main;
    }
    bool waitLoaded(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this] { return main->MainEnabled() || main->Terminated(); }, timeoutMs)
               && !main->Terminated();
    }
    bool waitTerminated(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this] { return main->Terminated(); }, timeoutMs);
    }

    TempProgramFolder folder;
    std::unique_ptr<TfmMain> main;
    QStringList messages;
    std::deque<bool> answers; // OK true, Cancel false
};

} // namespace corvane::test
