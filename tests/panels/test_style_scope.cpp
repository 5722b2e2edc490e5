// A window's style sheet reaches its own controls only: a window it owns (a
// child dialog) looks as it would alone. Checked on the windows that carry a
// style sheet, opened from the panels of devices of every family.
#include "FamiliesFixture.h"

#include "config/ufmCorvaneConfiguration.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneNolkVisual01.h"
#include "panels/ufmCorvaneMorvikVisual01.h"
#include "panels/ufmCorvaneTalumVisual01.h"
#include "config/ufmMixerInGain.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTest>

namespace corvane::test {
namespace {

// The background of a dialog and the text colour of a label in it, owned by Owner (none: alone).
struct TLooks {
    QColor Background;
    QColor Text;
    bool operator==(const TLooks&) const = default;
};
TLooks ProbeLooks(QWidget* Owner)
{
    QDialog probe(Owner);
    auto* label = new QLabel(QStringLiteral("probe"), &probe);
    probe.show();
    label->ensurePolished();
    return {probe.palette().color(QPalette::Window), label->palette().color(QPalette::WindowText)};
}
TLooks LooksOf(QWidget* Dialog, QLabel* Label)
{
    Label->ensurePolished();
    return {Dialog->palette().color(QPalette::Window), Label->palette().color(QPalette::WindowText)};
}
std::ostream& operator<<(std::ostream& out, const TLooks& l)
{
    return out << l.Background.name().toStdString() << "/" << l.Text.name().toStdString();
}

class StyleScopeTest : public FamiliesTest {};

// The Nolk mixer's offset-gain dialog reads dark on light as it does alone.
TEST_F(StyleScopeTest, TheOffsetGainDialogDoesNotTakeTheMixersWhiteLabels)
{
    Unit& nolk = add(modelNolk, QStringLiteral("Nolk"));
    Unit& morvik = add(modelMorvik, QStringLiteral("Morvik"));
    nolk.Click("bMix");
    auto* mixer = static_cast<TfmCorvaneNolkVisual*>(nolk.Panel)->Mixer.data();
    ASSERT_NE(mixer, nullptr);
    // The mixer's own labels are white on black.
    auto* name = mixer->findChild<QLabel*>(QStringLiteral("lbName"));
    ASSERT_NE(name, nullptr);
    name->ensurePolished();
    EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(Qt::white));

    mixer->findChild<QAbstractButton*>(QStringLiteral("BInGainMic1"))->click();
    auto* gain = mixer->findChild<TfmMixerInGain*>();
    ASSERT_NE(gain, nullptr);
    TfmMixerInGain alone(nullptr, nolk.Device(), QStringLiteral("dev_ana_aud_input_mic1"), QStringLiteral("MIC1"));
    alone.show();
    for (const char* label : {"lbInputName", "lbGainL"}) {
        auto* inMixer = gain->findChild<QLabel*>(QLatin1String(label));
        ASSERT_NE(inMixer, nullptr) << label;
        EXPECT_EQ(LooksOf(gain, inMixer), LooksOf(&alone, alone.findChild<QLabel*>(QLatin1String(label)))) << label;
    }
    gain->close();

    // The Morvik mixer's sheet keeps to it as well.
    morvik.Click("bmix");
    QWidget* morvikMixer = static_cast<TfmCorvaneMorvikVisual*>(morvik.Panel)->Mixer.data();
    ASSERT_NE(morvikMixer, nullptr);
    EXPECT_EQ(ProbeLooks(morvikMixer), ProbeLooks(nullptr));
    EXPECT_EQ(ProbeLooks(mixer), ProbeLooks(nullptr));
}

// Every family's General window opens its child dialogs as they look alone.
TEST_F(StyleScopeTest, TheGeneralWindowsSheetsStayOnTheirOwnWindow)
{
    const TLooks alone = ProbeLooks(nullptr);
    for (TCorvaneModel model : {modelBrisal, modelOstrand, modelTalum, modelVastrel, modelNolk, modelTalum3, modelMorvik}) {
        Unit& u = add(model, QStringLiteral("Unit %1").arg(model));
        SCOPED_TRACE(model);
        u.Click("BGeneral");
        QWidget* general = nullptr;
        if (auto* talum = dynamic_cast<TfmCorvaneTalumVisual*>(u.Panel))
            general = talum->General04() ? talum->General04() : talum->General07();
        else
            general = static_cast<TfmCorvaneBrisalVisual*>(u.Panel)->General.data();
        ASSERT_TRUE(qobject_cast<TfmCorvaneConfiguration*>(general));
        // Its own background is still white.
        EXPECT_EQ(general->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(ProbeLooks(general), alone);
        general->close();
        flushDeletes();
    }
}

} // namespace
} // namespace corvane::test
