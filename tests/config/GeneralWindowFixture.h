#pragma once
// A family's General configuration window on the fake device: the device
// object of the family, connected and described by the family's reply, the
// window opened as the panel opens it, and the updates the device received.
#include "config/DialogChecks.h"
#include "config/uGeneralWindows.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvaneFactory.h"
#include "device/ui/uMessageService.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QComboBox>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace corvane::test {

template <class Window>
class GeneralWindowFixture : public BrisalDeviceFixture {
protected:
    void TearDown() override
    {
        MessageService::SetResponder({});
        delete w.data();
        if (device)
            device->Free();
        BrisalDeviceFixture::TearDown();
    }

    // The fixture's row becomes one of Model at the same address; its device
    // connects and gets Reply to its system query, read once Ready holds.
    void connectAs(TCorvaneModel Model, const QString& Description, const QString& Reply,
                   const std::function<bool()>& Ready)
    {
        id = module->AddEquipment(QString(), QStringLiteral("127.0.0.1"), Model, Description, true, fake.port());
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        device = CreateCorvaneOfModel(Model, module.get(), id, fake.port(), QStringLiteral("127.0.0.1")).release();
        LinkOf(device)->Connect();
        ASSERT_TRUE(fake.waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }));
        fake.send(fake.reply(Reply.toUtf8()));
        ASSERT_TRUE(fake.waitFor(Ready));
        settle();
    }

    // Reply with more analogue outputs (number, attenuation) before its first.
    static QString WithAnalogOutputs(QString Reply, std::initializer_list<std::pair<int, int>> Outputs)
    {
        QString more;
        for (const auto& [n, attenuation] : Outputs)
            more += QStringLiteral("<device name=\"dev_ana_aud_output_%1\"><configuration><attenuation>%2</attenuation>"
                                   "</configuration><status>OK</status></device>")
                        .arg(n)
                        .arg(attenuation);
        const QString first = QStringLiteral("<device name=\"dev_ana_aud_output_1\">");
        return Reply.replace(first, more + first);
    }

    // Questions are answered with `answer` and kept in `asked`.
    void answerQuestions()
    {
        MessageService::SetResponder([this](const QString& text, bool) {
            asked << text;
            return answer;
        });
    }

    // As the panel opens it: the family's window, subscribed, shown, drawn.
    Window* open(bool Draw = true)
    {
        w = qobject_cast<Window*>(corvane::config::CreateGeneralWindow(nullptr, device));
        if (!w)
            return nullptr;
        w->SubscribeToDevice();
        w->show();
        if (Draw)
            w->RedrawSignalFlow();
        return w.data();
    }
    template <typename T = QWidget> T* c(const QString& name) const { return w->template findChild<T*>(name); }

    // The updates the device received since the last clear.
    QStringList updates() const { return UpdateBodies(fake); }
    QList<int> changeIds() const
    {
        QList<int> ids;
        static const QRegularExpression re(QStringLiteral("<change id=\"(\\d+)\""));
        for (const QString& b : updates())
            ids << re.match(b).captured(1).toInt();
        return ids;
    }
    bool waitUpdates(int n) { return fake.waitFor([&] { return updates().size() >= n; }); }

    // The user picks the entry of a call type code in a channel's interface list.
    void chooseInterface(int ch, int code)
    {
        const TInterfaceTypeEquipmentList& list = w->InterfaceTypes(ch);
        for (int i = 0; i < list.Count(); ++i) {
            if (list.At(i)->TypeCode == code) {
                QComboBox* combo = c<QComboBox>(QStringLiteral("CComboIntefaceCH%1").arg(ch + 1));
                combo->setCurrentIndex(i);
                emit combo->activated(i);
                return;
            }
        }
        FAIL() << "no entry of code " << code;
    }
    void choose(const QString& comboName, const QString& text)
    {
        QComboBox* combo = c<QComboBox>(comboName);
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

    TChannelItem& channel(int ch) { return InfoOf(device).DeviceLists.Channels.GetItem(ch); }

    TCorvane* device = nullptr;
    QPointer<Window> w;
    QStringList asked;
    bool answer = true;
};

} // namespace corvane::test
