#pragma once
// Several devices of different families side by side, each a fake device on
// loopback with its panel in one panel list, described by its family's
// reference reply: the windows are opened as the user opens them, from the
// panel, and each fake device shows what its own windows sent.
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvane.h"
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace corvane::test {

class FamiliesTest : public PanelsTest {
protected:
    struct Unit {
        TCorvaneModel Model = 0;
        std::unique_ptr<FakeDevice> Fake;
        int Id = -1;
        TfmCorvaneVisual* Panel = nullptr;
        TCorvane* Device() const { return Panel ? Panel->Device : nullptr; }
        // The updates this device received since its last clear.
        QStringList Updates() const
        {
            QStringList out;
            for (const QString& b : RemoteControlBodies(*Fake)) {
                if (b.contains(QLatin1String("type=\"update\"")))
                    out << b;
            }
            return out;
        }
        QList<int> ChangeIds() const
        {
            static const QRegularExpression re(QStringLiteral("<change id=\"(\\d+)\""));
            QList<int> ids;
            for (const QString& b : Updates())
                ids << re.match(b).captured(1).toInt();
            return ids;
        }
        template <class T = QWidget> T* Child(const char* Name) const
        {
            T* found = Panel->MainPanel ? Panel->MainPanel->findChild<T*>(QLatin1String(Name)) : nullptr;
            return found ? found : Panel->findChild<T*>(QLatin1String(Name));
        }
        void Click(const char* Button) const { Child<QAbstractButton>(Button)->click(); }
    };

    static QString ReplyFile(TCorvaneModel Model)
    {
        static const char* const files[] = {"system_brisal.xml", "system_ostrand.xml", "system_talum.xml",
                                            "system_vastrel.xml", "system_nolk.xml", "system_talum.xml",
                                            "system_talum3.xml", "system_morvik.xml"};
        return Model >= 1 && Model <= 8 ? QLatin1String(files[Model - 1]) : QString();
    }

    // A device of Model with its panel, connected and described by its family's reply.
    Unit& add(TCorvaneModel Model, const QString& Description)
    {
        units.push_back(std::make_unique<Unit>());
        Unit& u = *units.back();
        u.Model = Model;
        u.Fake = std::make_unique<FakeDevice>();
        EXPECT_TRUE(u.Fake->listen());
        u.Id = addRow(Description, u.Fake->port(), true, Model);
        TdmDDBBCorvaneBrisal(u.Fake->port(), QStringLiteral("127.0.0.1"), u.Id, db()).SetRemotePass(1234);
        u.Panel = addPanel(u.Id, u.Fake->port(), Model);
        EXPECT_NE(u.Panel, nullptr);
        if (!u.Panel)
            return u;
        u.Panel->EnsureForm();
        u.Panel->Connect();
        EXPECT_TRUE(u.Fake->waitFor([&] { return !RemoteControlBodies(*u.Fake).isEmpty(); }));
        u.Fake->send(u.Fake->reply(FamilyFixture(ReplyFile(Model)).toUtf8()));
        EXPECT_TRUE(u.Fake->waitFor(
            [&] { return u.Device() && !u.Device()->Info().ListInfo.Equipment.Info.EquipmentId.isEmpty(); }));
        settle();
        u.Fake->clearReceived();
        return u;
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::vector<std::unique_ptr<Unit>> units;
};

} // namespace corvane::test
