#pragma once
// Device objects of real model classes on the fake device, for the
// miscellaneous settings hubs and their dialogs: make one of a model, connect
// it, send it item notifications, read back the updates it sent.
#include "panels/BrisalDeviceFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/ui/uMessageService.h"
#include "device/uTCorvaneFactory.h"

#include <QRegularExpression>
#include <QWidget>

namespace corvane::test {

// A control of a window by its name; the test fails on a missing one.
template <typename T>
T* Control(QWidget* window, const QString& name)
{
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

class MiscFixture : public BrisalDeviceFixture {
protected:
    void SetUp() override
    {
        BrisalDeviceFixture::SetUp();
        MessageService::SetResponder([this](const QString& text, bool) {
            messages << text;
            return answer;
        });
    }
    void TearDown() override
    {
        MessageService::SetResponder({});
        device.reset();
        BrisalDeviceFixture::TearDown();
    }

    TCorvane* make(TCorvaneModel model)
    {
        device = CreateCorvaneOfModel(model, module.get(), id, fake.port(), QStringLiteral("127.0.0.1"));
        TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(device)) = model; // the row was stored as a Brisal
        return device.get();
    }

    // Connected; a Brisal described by the reference system reply.
    TCorvane* connected(TCorvaneModel model)
    {
        TCorvane* d = make(model);
        LinkOf(d)->Connect();
        EXPECT_TRUE(fake.waitForConnected());
        if (model == 1)
            EXPECT_TRUE(answerSystem(d));
        else
            EXPECT_TRUE(fake.waitFor([&] { return d->IsConnected(); }));
        settle();
        fake.clearReceived();
        return d;
    }

    // A "changed" notification of device items.
    void notifyChanged(const QString& devices)
    {
        fake.send(fake.notification(
            (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>")
             + devices + QStringLiteral("</changed></message>"))
                .toUtf8()));
    }

    // The change ids of the updates the device received, in order.
    QList<int> changeIds() const
    {
        static const QRegularExpression id(QStringLiteral("<change id=\"(\\d+)\""));
        QList<int> out;
        for (const QString& body : ReceivedBodies(fake)) {
            if (const auto m = id.match(body); m.hasMatch())
                out << m.captured(1).toInt();
        }
        return out;
    }
    // The body of the update with a change id; "" when none came.
    QString update(int changeId) const
    {
        for (const QString& body : ReceivedBodies(fake)) {
            if (body.contains(QStringLiteral("<change id=\"%1\"").arg(changeId)))
                return body;
        }
        return QString();
    }

    CorvanePtr device;
    QStringList messages;
    bool answer = true;
};

} // namespace corvane::test
