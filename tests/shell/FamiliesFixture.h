#pragma once
// The main window on several fake devices of different families, each
// described by its family's reference reply (which a test may edit first),
// and what each fake device received.
#include "shell/MainWindowFixture.h"

#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/uCorvaneBrisalVisualList.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace corvane::test {

class FamiliesFixture : public MainWindowFixture {
protected:
    struct Member {
        TCorvaneModel Model = modelBrisal;
        std::unique_ptr<FakeDevice> Fake;
        int Id = -1;
    };
    // The reply a member's fake device gives to the system query.
    using TEditReply = std::function<QByteArray(TCorvaneModel, QByteArray)>;

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        members.clear();
    }

    // Installation "Studio" with one device per model ("Unit 1", "Unit 2", ...),
    // the program loaded on it and every device described by its reply.
    void startOnFamilies(std::initializer_list<TCorvaneModel> Models, const TEditReply& Edit = {})
    {
        prepareFolder(extraIni);
        makeInstallation(QStringLiteral("Studio"));
        for (TCorvaneModel model : Models) {
            Member m;
            m.Model = model;
            m.Fake = std::make_unique<FakeDevice>();
            QByteArray reply = systemReplyOf(model);
            ASSERT_FALSE(reply.isEmpty()) << int(model);
            if (Edit)
                reply = Edit(model, reply);
            m.Fake->addReply("<name>system</name>", m.Fake->reply(reply));
            ASSERT_TRUE(m.Fake->listen());
            m.Id = addDevice(QStringLiteral("Studio"), QStringLiteral("Unit %1").arg(members.size() + 1),
                             m.Fake->port(), true, model);
            ASSERT_GT(m.Id, 0);
            if (storeAccessCodes) {
                // The reference replies protect remote control with 1234.
                TdmADOConnection module;
                ASSERT_TRUE(module.OpenInstallation(QStringLiteral("Studio")));
                TdmDDBBCorvaneBrisal(m.Fake->port(), QStringLiteral("127.0.0.1"), m.Id, module.DDBBAccess())
                    .SetRemotePass(1234);
            }
            members.push_back(std::move(m));
        }
        start();
        ASSERT_TRUE(waitLoaded());
        for (const Member& m : members)
            ASSERT_TRUE(QTest::qWaitFor([&] { return described(m.Id); }, 30000)) << "unit of model " << int(m.Model);
        settle(200);
        clearReceived();
    }

    FakeDevice& fake(int i) { return *members[i].Fake; }
    TCorvane* device(int i) const { return deviceOf(members[i].Id); }
    template <class P = TfmCorvaneBrisalVisual> P* panel(int i) const
    {
        return main && main->VisualList() ? qobject_cast<P*>(main->VisualList()->GetByDeviceId(members[i].Id))
                                          : nullptr;
    }

    // The update bodies a member's device received since the last clear.
    QStringList updates(int i) const
    {
        QStringList out;
        for (const QwpFrame& f : members[i].Fake->frames())
            if (f.isRemoteControl() && f.body.contains("type=\"update\""))
                out << QString::fromLatin1(f.body);
        return out;
    }
    bool waitUpdates(int i, int count)
    {
        return QTest::qWaitFor([&] { return updates(i).size() >= count; }, 5000);
    }
    void clearReceived()
    {
        for (Member& m : members)
            m.Fake->clearReceived();
    }
    // Lets the loop run so that anything due arrives.
    void settle(int ms = 150) { QTest::qWait(ms); }

    std::vector<Member> members;
    // Settings of the start (lines of GENERAL, or sections of their own).
    QByteArray extraIni;
    // False: the access codes are not stored, and the program asks them.
    bool storeAccessCodes = true;
};

} // namespace corvane::test
