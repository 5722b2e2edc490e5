/*
 * Extends the panels fixture for tests that would otherwise stop at a box or restart the program.
 * SetUp prepares the project list and routes messages and restarts into members the test can read;
 * TearDown closes leftover windows before it takes the responders away and lets the base clean up.
 */
#pragma once
// An open installation "Test" listed in the installations list, with the
// message boxes, file choosers and restarts answered by the test.
#include "panels/PanelsFixture.h"
#include "device/ui/uMessageService.h"
#include "shell/uRestartService.h"
#include "device/ui/uFileDialogService.h"
#include "storage/udmADOProjects.h"
#include "support/WidgetTestHelpers.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace corvane::test {

class AdminTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        ASSERT_TRUE(projects.OpenProjectsDatabase());
        projects.AddProject(QStringLiteral("Test"));
        projects.SetLastOpenProject(projects.GetProjectId(QStringLiteral("Test")));
        MessageService::SetResponder([this](const QString& text, bool) {
            messages << text;
            return answer;
        });
        // Counts the request and reports success without starting anything.
        RestartService::SetStarter([this] {
            ++restarts;
            return true;
        });
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        // Closing such a window only posts its deletion, so it is carried out here, while the
        // responders can still answer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The responders set in SetUp capture this fixture and must not outlive it.
        MessageService::SetResponder({});
        FileDialogService::SetResponder({});
        RestartService::SetStarter({});
        PanelsTest::TearDown();
    }

    TdmADOProjects projects;
    QStringList messages;
    bool answer = true;
    int restarts = 0;
};

} // namespace corvane::test
