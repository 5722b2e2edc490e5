// The child dialogs of the one-channel General windows, opened from the
// panels of devices of several families side by side: "I/F Setup" stays off
// while its AoIP dialog is open, the Ostrand sync dialog keeps what it loaded
// while the other families' follow the device, and a closing mixer brings its
// General window back to the front.
#include "panels/FamiliesFixture.h"

#include "config/ufmChannelIFAOIP.h"
#include "config/ufmCorvaneConfiguration.h"
#include "config/ufmCorvaneConfiguration06.h"
#include "config/ufmCorvaneConfiguration08.h"
#include "config/ufmExtSync.h"
#include "config/uMixerWindows.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneTalumVisual01.h"
#include "config/ufmMixerNolk.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace corvane::test {
namespace {

class GeneralChildrenTest : public FamiliesTest {
protected:
    // The General window the unit's panel opens, as the user opens it.
    TfmCorvaneConfiguration* openGeneral(const Unit& u)
    {
        u.Click("BGeneral");
        QWidget* w = nullptr;
        if (auto* talum = dynamic_cast<TfmCorvaneTalumVisual*>(u.Panel))
            w = talum->General04() ? talum->General04() : talum->General07();
        else if (auto* brisal = dynamic_cast<TfmCorvaneBrisalVisual*>(u.Panel))
            w = brisal->General.data();
        auto* general = qobject_cast<TfmCorvaneConfiguration*>(w);
        EXPECT_NE(general, nullptr);
        return general;
    }
    static QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); }

    static QByteArray SyncNotification(const char* Mode)
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
                          "<device name=\"dev_dig_aud_output_1\"><configuration><sync_mode>")
               + Mode + "</sync_mode></configuration></device></changed></message>";
    }
};

TEST_F(GeneralChildrenTest, IfSetupStaysOffWhileItsAoipDialogIsOpenWhateverOtherChildCloses)
{
    std::vector<Unit*> both = {&add(modelOstrand, QStringLiteral("Ostrand")), &add(modelMorvik, QStringLiteral("Morvik"))};
    for (Unit* u : both) {
        Unit* other = u == both[0] ? both[1] : both[0];
        SCOPED_TRACE(u->Model);
        for (Unit* each : both)
            each->Fake->clearReceived();
        TfmCorvaneConfiguration* general = openGeneral(*u);
        ASSERT_NE(general, nullptr);
        QPushButton* setup = button(general, "BIFSetup1");
        ASSERT_TRUE(setup->isEnabled());
        QTest::mouseClick(setup, Qt::LeftButton);
        QPointer<TfmChannelIFAOIP> aoip = qobject_cast<TfmChannelIFAOIP*>(general->FChannelIFAOIP.data());
        ASSERT_TRUE(aoip);
        EXPECT_FALSE(setup->isEnabled());

        // Another child comes and goes: the AoIP dialog is still open.
        QTest::mouseClick(button(general, "BCh1Adv"), Qt::LeftButton);
        QPointer<QDialog> advanced = general->FChannelAdvanced[0];
        ASSERT_TRUE(advanced);
        QTest::mouseClick(button(advanced, "BCancel"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return advanced.isNull(); }));
        EXPECT_FALSE(setup->isEnabled()) << "re-enabled while its AoIP dialog is open";

        // Its Apply sends line 1 to this device alone; then the button comes back.
        QTest::mouseClick(button(aoip, "BOk"), Qt::LeftButton);
        ASSERT_TRUE(u->Fake->waitFor([&] { return !u->Updates().isEmpty(); }));
        EXPECT_EQ(u->ChangeIds(), QList<int>{110});
        EXPECT_TRUE(u->Updates().first().contains(QLatin1String("<line name=\"dev_aoip_1_1\">")));
        ASSERT_TRUE(waitFor([&] { return aoip.isNull(); }));
        EXPECT_TRUE(setup->isEnabled());
        settle();
        EXPECT_TRUE(other->Updates().isEmpty());
        general->close();
        flushDeletes();
    }
}

// The Ostrand window's sync dialog keeps the user's unapplied choice over the
// device's report; the Talum window's follows the device.
TEST_F(GeneralChildrenTest, OnlyTheOstrandSyncDialogIgnoresTheDevicesSyncReport)
{
    Unit& ostrand = add(modelOstrand, QStringLiteral("Ostrand"));
    Unit& talum = add(modelTalum, QStringLiteral("Talum"));
    // The Ostrand reference reply lists no digital output: "AES Sync" needs one.
    ostrand.Device()->EditInfo().DeviceLists.DigAudOutputs.Item.Present = true;
    struct Case {
        Unit* U;
        const char* Chosen;   // by the user, not applied
        const char* Reported; // by the device meanwhile
        const char* Sent;     // by Apply
    };
    for (const Case& c : {Case{&ostrand, "SLAVE", "MASTER", "SLAVE"}, Case{&talum, "MASTER", "SLAVE", "SLAVE"}}) {
        SCOPED_TRACE(c.U->Model);
        TfmCorvaneConfiguration* general = openGeneral(*c.U);
        ASSERT_NE(general, nullptr);
        QTest::mouseClick(button(general, "BExtSync"), Qt::LeftButton);
        QPointer<QDialog> sync = general->FExtSync;
        ASSERT_TRUE(qobject_cast<TfmExtSyncOstrand*>(sync.data()));
        auto* mode = sync->findChild<QComboBox*>(QStringLiteral("CC2Sync"));
        mode->setCurrentIndex(mode->findText(QLatin1String(c.Chosen)));
        int reports = 0;
        QObject::connect(c.U->Device(), &TCorvane::syncChanged, sync, [&reports] { ++reports; });
        c.U->Fake->send(c.U->Fake->notification(SyncNotification(c.Reported)));
        ASSERT_TRUE(c.U->Fake->waitFor([&] { return reports > 0; }));
        QTest::mouseClick(button(sync, "BOk"), Qt::LeftButton);
        ASSERT_TRUE(c.U->Fake->waitFor([&] { return !c.U->Updates().isEmpty(); }));
        EXPECT_EQ(c.U->ChangeIds(), QList<int>{124});
        EXPECT_TRUE(c.U->Updates().first().contains(QStringLiteral("<sync_mode>%1</sync_mode>").arg(c.Sent)))
            << c.U->Updates().first().toStdString();
        general->close();
        flushDeletes();
    }
}

// Closing the mixer is a child's closing: its General window comes back to the front.
TEST_F(GeneralChildrenTest, AClosingMixerBringsItsGeneralWindowToTheFront)
{
    const corvane::config::TScopedMixerWindow nolkMixer(modelNolk, corvane::config::MixerOf<TfmMixerNolk>());
    for (TCorvaneModel model : {modelMorvik, modelNolk}) {
        Unit& u = add(model, QStringLiteral("Unit %1").arg(model));
        SCOPED_TRACE(model);
        TfmCorvaneConfiguration* general = openGeneral(u);
        ASSERT_NE(general, nullptr);
        general->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == general; }));
        QTest::mouseClick(button(general, "btnInputMixer"), Qt::LeftButton);
        QPointer<QWidget> mixer = model == modelMorvik
                                      ? static_cast<QWidget*>(static_cast<TfmCorvaneConfiguration08*>(general)->FMixer.data())
                                      : static_cast<QWidget*>(static_cast<TfmCorvaneConfiguration06*>(general)->FMixer.data());
        ASSERT_TRUE(mixer);
        mixer->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == mixer; }));
        // Another window takes the front meanwhile.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &elsewhere; }));
        mixer->close();
        flushDeletes();
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == general; }));
        general->close();
        flushDeletes();
    }
}

} // namespace
} // namespace corvane::test
