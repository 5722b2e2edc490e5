// Texts as the windows were designed to show them, on devices of several
// families: the ancillary data dialog's enable text with its line ends, and
// the General windows designed in Calibri drawn in it or its metric twin.
#include "panels/FamiliesFixture.h"

#include "config/uMiscHubRules.h"
#include "config/ufmMiscelaneousSettings.h"
#include "panels/ufmCorvaneBrisalVisual.h"

#include <QFontInfo>
#include <QLabel>

namespace corvane::test {
namespace {

class WindowTextsTest : public FamiliesTest {};

TEST_F(WindowTextsTest, TheAncillaryEnableTextKeepsItsLineEndsOnBothPages)
{
    const QString text = QStringLiteral("Enable Audio/RTP stream embedded \nancillary data to/from RS-232 port.\n");
    struct Case {
        TCorvaneModel Model;
        QList<const char*> Labels; // the enable texts of the page shown
    };
    for (const Case& c : {Case{modelBrisal, {"LEnable1"}}, Case{modelTalum3, {"LEnableV31", "LEnableV32"}}}) {
        Unit& u = add(c.Model, QStringLiteral("Unit %1").arg(c.Model));
        SCOPED_TRACE(c.Model);
        u.Click("BMiscellaneous");
        auto* hub = qobject_cast<TfmMiscelaneousSettings*>(static_cast<TfmCorvaneBrisalVisual*>(u.Panel)->Miscellaneous.data());
        ASSERT_NE(hub, nullptr);
        hub->LinkClick(corvane::misc::TMiscLink::AuxData);
        QWidget* dialog = hub->Child(corvane::misc::TMiscChild::AuxData);
        ASSERT_NE(dialog, nullptr);
        for (const char* name : c.Labels) {
            auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_TRUE(label->isVisible()) << name;
            EXPECT_EQ(label->text(), text) << name;
        }
        hub->close();
        flushDeletes();
    }
}

// Calibri where it is installed, else Carlito, which has its widths; never a
// font of other widths that the design's texts would not fit.
TEST_F(WindowTextsTest, TheMorvikAndNolkGeneralWindowsDrawInCalibriOrItsMetricTwin)
{
    for (TCorvaneModel model : {modelMorvik, modelNolk}) {
        Unit& u = add(model, QStringLiteral("Unit %1").arg(model));
        SCOPED_TRACE(model);
        u.Click("BGeneral");
        QWidget* general = static_cast<TfmCorvaneBrisalVisual*>(u.Panel)->General.data();
        ASSERT_NE(general, nullptr);
        EXPECT_TRUE(general->font().families().contains(QStringLiteral("Carlito")))
            << general->font().families().join(',').toStdString();
        for (QLabel* label : general->findChildren<QLabel*>()) {
            const QString family = QFontInfo(label->font()).family();
            EXPECT_TRUE(family == QLatin1String("Calibri") || family == QLatin1String("Carlito"))
                << label->objectName().toStdString() << ": " << family.toStdString() << " of " << label->font().families().join(QLatin1Char(',')).toStdString();
        }
        general->close();
        flushDeletes();
    }
}

} // namespace
} // namespace corvane::test
