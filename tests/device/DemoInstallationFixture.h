// An open installation with demonstration mode switched on and the simulated
// links registered; every link made in a test answers from the canned replies.
#pragma once

#include "device/udmDemoCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "storage/InstallationFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <functional>

namespace corvane::test {

class DemoInstallationFixture : public InstallationFixture {
protected:
    // Derived fixtures go on only when !HasFatalFailure().
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        QFile ini(folder.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[GENERAL]\r\nDEMOVERSION=1\r\n");
        ini.close();
        corvane::RegisterDemoSimulator();
    }
    void TearDown() override { corvane::SetLinkSimulatorFactory({}); }

    bool WaitFor(const std::function<bool()>& condition, int ms = 3000)
    {
        QDeadlineTimer deadline(ms);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }
};

} // namespace corvane::test
