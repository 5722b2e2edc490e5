// The import wizard into the General book, through the books manager: the
// whole file goes in at once, and a file that fails part way stores nothing,
// says so and leaves the wizard as it was.
#include "calls/CallDialogFixture.h"

#include "calls/ui/ufmBooksManagementII.h"
#include "device/ui/uFileDialogService.h"
#include "storage/uContactBooksStore.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace corvane;
using namespace corvane::test::calldialog;

namespace {

class GeneralImport : public CallDialogFixture {
protected:
    void TearDown() override
    {
        delete window.data();
        FileDialogService::SetResponder(nullptr);
        CallDialogFixture::TearDown();
    }
    int count(const char* table)
    {
        return DbInt(SqlScalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))));
    }
    QStringList generalNames()
    {
        TContactBooksStore store(*module);
        TContactList list;
        store.ReadContacts(0, list);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.At(i)->Name;
        return out;
    }
    void confirm(QDialog* wizard)
    {
        QPushButton* finish = wizard->findChild<QPushButton*>(QStringLiteral("BFinish"));
        ASSERT_TRUE(finish->isEnabled());
        QTest::mouseClick(finish, Qt::LeftButton);
        settle(50); // an error is shown once the handler has returned
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QPointer<TfmBooksManagementII> window;
};

TEST_F(GeneralImport, AFileThatFailsPartWayStoresNothingAndSaysSo)
{
    window = new TfmBooksManagementII(nullptr, -1, *module, true, QStringLiteral("Test"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The General book (the window opens on the device book it highlights).
    auto* general = window->findChild<QTreeWidget*>(QStringLiteral("tv2"));
    QTest::mouseClick(general->viewport(), Qt::LeftButton, {}, general->visualItemRect(general->topLevelItem(0)).center());
    ASSERT_EQ(window->ShownBook(), 0);
    const int profilesBefore = count("PROFILES");

    // The third contact's second replica is refused by the database: two
    // contacts and a replica are stored by then.
    RunSql(db(), QStringLiteral("CREATE TRIGGER refuse_replica BEFORE INSERT ON ReplicaRTP WHEN NEW.IP = '10.0.0.8' "
                                "BEGIN SELECT RAISE(ABORT, 'replica refused'); END"));
    FileDialogService::SetResponder(
        [](bool, const QString&) { return QStringLiteral(CORVANE_SOURCE_DIR "/tests/calls/fixtures/general_book.csv"); });
    window->findChild<QAction*>(QStringLiteral("LoadfromExcelfile1"))->trigger();
    QPointer<QDialog> wizard = window->ImportWizard();
    ASSERT_TRUE(wizard);
    QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("B2")), Qt::LeftButton);
    confirm(wizard);

    EXPECT_TRUE(generalNames().isEmpty()) << generalNames().join(u',').toStdString();
    EXPECT_EQ(count("PROFILES"), profilesBefore);
    EXPECT_EQ(count("ReplicaRTP"), 0);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Importing the General contacts failed.")))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("No contact of the file was stored.")));
    flushDeletes();
    ASSERT_TRUE(wizard) << "the wizard stays, with the file read";

    // Once the database takes it, the same Confirm stores the whole file.
    RunSql(db(), QStringLiteral("DROP TRIGGER refuse_replica"));
    confirm(wizard);
    flushDeletes();
    EXPECT_FALSE(wizard);
    EXPECT_EQ(generalNames(), (QStringList{"Plain", "Proxy", "Remote truck", "Stream"}));
    EXPECT_EQ(count("ReplicaRTP"), 2);
}

} // namespace
