/*
 * Checks equipment CSV in both directions: database rows become the bytes of a file, and the bytes
 * of a file become rows with a status, which the import window lists and then inserts. The
 * splitting and reading functions are tested on literals alone; the other tests use a database and
 * windows whose file dialogs, messages and name prompts are answered by hooks. Those hooks must be
 * set before the click that needs them. An insert goes on after its click has returned, so tests
 * wait for the window to close before they look at the database.
 */
#include "shell/AdminFixture.h"
#include "shell/uEquipmentCsv.h"
#include "shell/ui/uRowsTableModel.h"
#include "shell/ui/ufmEquipmentFiles.h"
#include "storage/uEquipmentPlacement.h"
#include "device/ui/ufmAssigName.h"

#include <QFile>
#include <QSqlRecord>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <utility>

using namespace corvane;
using namespace corvane::test;

namespace {

QStringList rowsOf(const QSqlDatabase& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q = RunSql(db, sql);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        out << row.join('|');
    }
    return out;
}

// Installed devices as "address:port".
std::function<bool(const QString&, int)> existing(const QStringList& devices)
{
    // The list is captured by value because the returned function is used after the argument's
    // lifetime may have ended.
    return [devices](const QString& ip, int port) { return devices.contains(ip + ':' + QString::number(port)); };
}

// The tests fill this with braces, by position, so the order of the fields must not change.
struct ExpectedRow {
    QString IP;
    int Port;
    QString Description;
    QString MAC;
    int Status;
};

void expectRows(const TImportResult& result, const std::vector<ExpectedRow>& expected)
{
    // Stops this helper before it indexes past the shorter of the two lists. The return leaves
    // only the helper: the calling test goes on.
    ASSERT_EQ(result.Rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Adds the row index to each failure message, since the checks below look alike for every
        // row.
        SCOPED_TRACE(i);
        EXPECT_EQ(result.Rows[i].IP, expected[i].IP);
        EXPECT_EQ(result.Rows[i].Port, expected[i].Port);
        EXPECT_EQ(result.Rows[i].Description, expected[i].Description);
        EXPECT_EQ(result.Rows[i].MAC, expected[i].MAC);
        EXPECT_EQ(result.Rows[i].Status, expected[i].Status);
    }
}

} // namespace

TEST_F(AdminTest, ExportWritesLatin1QuotedFieldsAndAnAddressOnlyForPort4422)
{
    addRow(QStringLiteral("Studio A"), 4422, true, 1, QStringLiteral("10.0.0.1"), QStringLiteral("00AA"));
    addRow(QStringLiteral("Zürich;\"2\""), 5000, true, 1, QStringLiteral("10.0.0.2"), QStringLiteral("00BB"));
    addRow(QStringLiteral("NoMac"), 4422, true, 1, QStringLiteral("10.0.0.3"));
    module->SetMacName(QStringLiteral("Old unit"), QStringLiteral("00CC"));
    // 00AA now has both a device row and a name, yet the export must write it only once.
    module->SetMacName(QStringLiteral("Studio A"), QStringLiteral("00AA"));

    const QByteArray bytes = WriteEquipmentCsv(ReadEquipmentExportRows(*module));
    QByteArray expected = "IP;Port;Description;MAC\r\n"
                          "0.0.0.0;0;\"Old unit\";00CC\r\n"
                          "10.0.0.1;4422;\"Studio A\";00AA\r\n"
                          "0.0.0.0;5000;\"Z\xfcrich;\"\"2\"\"\";00BB\r\n"
                          "10.0.0.3;4422;NoMac;\r\n";
    EXPECT_EQ(bytes, expected);

    // The window writes the same bytes to the file chosen.
    const QString path = folder.path("export.csv");
    // The hook takes the place of the file dialog; its first argument tells saving from opening,
    // and the returned path counts as the user's choice.
    FileDialogService::SetResponder([&](bool save, const QString& filter) {
        EXPECT_TRUE(save);
        EXPECT_EQ(filter, "CSV files (*.csv)|*.csv");
        return path;
    });
    TfmSaveFileIPs window(module.get());
    window.FillList(*module);
    EXPECT_EQ(window.Rows->rowCount(), 4);
    window.show();
    QTest::mouseClick(window.BInclude, Qt::LeftButton);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

TEST_F(AdminTest, ExportIsWindows1252AndRefusesACharacterItCannotHoldNamingTheDevice)
{
    // These characters tell Windows-1252 from Latin-1: the euro sign, the en dash and the ligature
    // have the single bytes 80, 96 and 8C there, and no place at all in Latin-1.
    addRow(QStringLiteral("Caf\u00e9 \u20acuro \u2013 \u0152"), 4422, true, 1, QStringLiteral("10.0.0.1"),
           QStringLiteral("00AA"));
    QString refused;
    const QByteArray bytes = WriteEquipmentCsv(ReadEquipmentExportRows(*module), &refused);
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(bytes, QByteArray("IP;Port;Description;MAC\r\n10.0.0.1;4422;\"Caf\xe9 \x80uro \x96 \x8c\";00AA\r\n"));
    // Read back as written.
    const QStringList lines = SplitCsvFileLines(bytes);
    // The line end after the last row does not make a third, empty line.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(SplitCsvLine(lines[1], QLatin1Char(';')).value(2), QStringLiteral("Caf\u00e9 \u20acuro \u2013 \u0152"));

    addRow(QStringLiteral("\u6771\u4eac Studio"), 4422, true, 1, QStringLiteral("10.0.0.2"), QStringLiteral("00BB"));
    // One character that cannot be written empties the whole output, including the first device,
    // which could have been written. The reason comes back through the second argument.
    EXPECT_TRUE(WriteEquipmentCsv(ReadEquipmentExportRows(*module), &refused).isEmpty());
    EXPECT_TRUE(refused.contains(QStringLiteral("\"\u6771\u4eac Studio\""))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("00BB")));
    EXPECT_TRUE(refused.contains(QStringLiteral("\"\u6771\""))) << "the character it cannot hold";

    // The window says so before asking for a file, and writes nothing.
    int asked = 0;
    FileDialogService::SetResponder([&](bool, const QString&) {
        ++asked;
        return folder.path("export.csv");
    });
    TfmSaveFileIPs window(module.get());
    window.FillList(*module);
    window.show();
    // The comparison below expects exactly one message, so earlier ones are dropped.
    messages.clear();
    QTest::mouseClick(window.BInclude, Qt::LeftButton);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(messages, QStringList{refused});
    EXPECT_FALSE(QFile::exists(folder.path("export.csv")));
    EXPECT_TRUE(window.isVisible());
    // The responder refers to the local counter asked, so it is taken out before that variable
    // goes out of scope.
    FileDialogService::SetResponder(nullptr);
}

TEST(EquipmentCsvLines, QuotedAndPlainLinesSplitAsTheFileRuleSays)
{
    // A line without quotes is cut only at the separator and keeps its spaces. In a line with
    // quotes a space outside them separates too: "c d" gives two fields. Doubled quotes inside a
    // quoted field become one, a separator at the end adds an empty field, and a quote that is
    // never closed runs to the end of the line.
    struct Case {
        QString line;
        QChar sep;
        QStringList fields;
    } cases[] = {
        {"10.0.0.1;4422;Studio A;", ';', {"10.0.0.1", "4422", "Studio A", ""}},
        {"10.0.0.1, 4422 ,x", ',', {"10.0.0.1", " 4422 ", "x"}},
        {"\"10.0.0.1\";4422;\"Studio \"\"A\"\"\";00AA", ';', {"10.0.0.1", "4422", "Studio \"A\"", "00AA"}},
        {"  \"a;b\" ; c d;", ';', {"a;b", "c", "d", ""}},
        {"\"x\";;\"y\"", ';', {"x", "", "y"}},
        {"\"open", ';', {"open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(SplitCsvLine(c.line, c.sep), c.fields);
    }
    // CR LF, LF and CR each end a line, and the last line end adds no empty line.
    EXPECT_EQ(SplitCsvFileLines("a\r\nb\nc\rd\r\n"), QStringList({"a", "b", "c", "d"}));
}

TEST(EquipmentCsvRead, TheThreeVariantsWithTheirStatuses)
{
    // Four columns, as the export writes them: port 4422 rows are devices, others names.
    TImportResult four = ReadEquipmentCsv("IP;Port;Description;MAC\r\n"
                                          "0.0.0.0;0;\"Old unit\";00CC\r\n"
                                          "10.0.0.1;4422;\"Studio A\";00AA\r\n"
                                          "10.0.0.9;abc;;\r\n"
                                          "10.0.0.300;4422;Bad;\r\n"
                                          "10.0.0;4422;Short;\r\n"
                                          "10.0.0.5;4422;Taken;00DD\r\n",
                                          existing({"10.0.0.5:4422"}));
    EXPECT_EQ(four.Variant, TCsvVariant::FourColumns);
    // Rows that will be refused, such as the duplicate here, do not block the insert as a whole.
    EXPECT_TRUE(four.CanInsert());
    expectRows(four, {{"0.0.0.0", 0, "Old unit", "00CC", isOffLine},
                      {"10.0.0.1", 4422, "Studio A", "00AA", isOk},
                      {"10.0.0.9", 4422, "", "", isNoDescription},
                      {"10.0.0.5", 4422, "Taken", "00DD", isDuplicateIP}});
    EXPECT_EQ(ImportStatusText(isNoDescription), "Descrption is Null.");

    // Three columns, ',' and a lower-case header in another order: values still by position;
    // "0.0.0.0" is an address here.
    TImportResult three = ReadEquipmentCsv("description,port,ip\n0.0.0.0,4500,Zero\n10.0.0.2,4422,Two\n", existing({}));
    EXPECT_EQ(three.Variant, TCsvVariant::ThreeColumns);
    expectRows(three, {{"0.0.0.0", 4500, "Zero", "", isOk}, {"10.0.0.2", 4422, "Two", "", isOk}});

    // A plain list of addresses: port 4422, no description, never insertable.
    TImportResult list = ReadEquipmentCsv("10.0.0.7\r\nnot an address\r\n10.0.0.5\r\n", existing({"10.0.0.5:4422"}));
    EXPECT_EQ(list.Variant, TCsvVariant::AddressList);
    EXPECT_FALSE(list.CanInsert());
    // The second address lacks a description as well, but being installed already decides its
    // status. The line that is not an address is left out.
    expectRows(list, {{"10.0.0.7", 4422, "", "", isNoDescription}, {"10.0.0.5", 4422, "", "", isDuplicateIP}});
}

TEST(EquipmentCsvRead, BadHeadersShortLinesAndWordsForNumbersStopTheReading)
{
    TImportResult header = ReadEquipmentCsv("IP;Port;Name;MAC\r\n10.0.0.1;4422;x;y\r\n", existing({}));
    EXPECT_TRUE(header.WrongHeader);
    EXPECT_TRUE(header.Rows.empty());
    EXPECT_FALSE(header.CanInsert());

    TImportResult shortLine = ReadEquipmentCsv("IP;Port;Description;MAC\r\n10.0.0.1;4422;A;1\r\n10.0.0.2;4422;B\r\n"
                                               "10.0.0.3;4422;C;3\r\n",
                                               existing({}));
    // The second line has three fields where the header promises four. Reading ends there: the row
    // before it is kept, the valid one after it is not read, and the error blocks the insert.
    EXPECT_EQ(shortLine.Rows.size(), 1u);
    EXPECT_FALSE(shortLine.Error.isEmpty());
    EXPECT_FALSE(shortLine.CanInsert());

    // Letters in the address end the reading with an error, unlike a numeric address out of range,
    // which is merely passed over.
    TImportResult words = ReadEquipmentCsv("IP;Port;Description\r\n10.0.0.1;4422;A\r\nten.0.0.1;4422;B\r\n", existing({}));
    EXPECT_EQ(words.Rows.size(), 1u);
    EXPECT_FALSE(words.Error.isEmpty());
}

TEST_F(AdminTest, ImportInsertsDevicesAndNamesAsksForMissingNamesAndRestarts)
{
    addRow(QStringLiteral("Studio A"), 4422, true, 1, QStringLiteral("10.0.0.1"));
    TfmLoadFileIPs window(module.get());
    window.show();
    const QString path = folder.path("in.csv");
    {
        // The inner block closes the file at its end, so the content is on disk before the window
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("IP;Port;Description;MAC\r\n"
                   "10.0.0.1;4422;Again;\r\n"            // duplicate address
                   "0.0.0.0;0;\"Old unit\";00CC\r\n"     // a name
                   "10.0.0.2;4500;\"studio a\";\r\n"     // a used description: asked
                   "10.0.0.3;4422;;\r\n"                 // no description: asked
                   "10.0.0.4;4422;\"O'Brien; \xc9\";\r\n"); // Latin-1
    }
    // Only the question for a file to open gets the path; a save dialog would get an empty answer.
    FileDialogService::SetResponder([&](bool save, const QString&) { return save ? QString() : path; });
    QTest::mouseClick(window.B1, Qt::LeftButton);
    ASSERT_EQ(window.Rows->rowCount(), 5);
    // Column 4 holds the status text. Row 2, with the description "studio a", is not checked here:
    // its clash with Studio A, which ignores case, shows in the name prompt during the insert.
    EXPECT_EQ(window.Rows->Text(0, 4), "Duplicate IP.");
    EXPECT_EQ(window.Rows->Text(1, 4), "OffLine");
    EXPECT_EQ(window.Rows->Text(3, 4), "Descrption is Null.");
    EXPECT_TRUE(window.BInclude->isEnabled());

    QStringList proposed;
    // The handler is registered anew each time, as each registration serves one modal window. It
    // may meet the import window before the prompt, and then simply waits for the next. It is a
    // std::function so that it can pass itself on.
    std::function<void(QWidget*)> name = [&](QWidget* w) {
        auto* prompt = qobject_cast<TfmAssigName*>(w);
        if (!prompt) { // the import window itself, between two steps of the insert
            onNextModal(name);
            return;
        }
        auto* edit = prompt->findChild<QLineEdit*>();
        proposed << edit->text();
        edit->setText(proposed.size() == 1 ? QStringLiteral("Second") : QStringLiteral("Third"));
        prompt->B1Click();
        // Two rows need a name, so the handler registers again after the first prompt only.
        if (proposed.size() == 1)
            onNextModal(name);
    };
    onNextModal(name);
    // Taken before the insert, because inserting devices moves it. The proposals count on from it
    // with at least two digits: a value of 2 would give "Test 02" and then "Test 03".
    const int maxId = module->GetMaxId();
    QTest::mouseClick(window.BInclude, Qt::LeftButton);
    // The window closes by itself when the last step is done; waiting here runs the event loop
    // that those steps need.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_TRUE(window.Changed);
    EXPECT_EQ(proposed, QStringList({QStringLiteral("Test %1").arg(maxId, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("Test %1").arg(maxId + 1, 2, 10, QLatin1Char('0'))}));
    // The duplicate is left out, the two prompted rows carry the names typed, and the byte C9 has
    // arrived as É. The offline name creates no device row and is looked up separately.
    EXPECT_EQ(rowsOf(db(), "SELECT IP, Port, Description FROM CORVANELIST ORDER BY IdCorvaneDDBB"),
              QStringList({"10.0.0.1|4422|Studio A", "10.0.0.2|4500|Second", "10.0.0.3|4422|Third",
                           QString::fromUtf8("10.0.0.4|4422|O'Brien; É")}));
    EXPECT_EQ(module->GetMacName(QStringLiteral("00CC")), QStringLiteral("Old unit"));
}

TEST_F(AdminTest, ImportOfAWrongHeaderSaysSoAndInsertsNothing)
{
    TfmLoadFileIPs window(module.get());
    window.ReadFile("Name;IP;Address\r\n10.0.0.1;4422;x\r\n");
    EXPECT_EQ(messages, QStringList({"Wrong CSV file format.\r\nPlease check CSV file."}));
    EXPECT_EQ(window.Rows->rowCount(), 0);
    EXPECT_FALSE(window.BInclude->isEnabled());
    // The refused file leaves no lasting state: the next one is read normally. Bare addresses are
    // listed but have no descriptions, so the insert stays disabled.
    window.ReadFile("10.0.0.8\r\n");
    EXPECT_EQ(window.Rows->rowCount(), 1);
    EXPECT_FALSE(window.BInclude->isEnabled());
    // No known column named: read as addresses, none found, and the user is told.
    for (const QByteArray& file : {QByteArray("Name;Address;Port\r\nStudio;10.0.0.1;4422\r\n"),
                                   QByteArray("IP;Port;Description\r\n"), QByteArray()}) {
        // Cleared for each file, so that the count of one message belongs to the file just read.
        messages.clear();
        window.ReadFile(file);
        EXPECT_EQ(window.Rows->rowCount(), 0) << file.constData();
        ASSERT_EQ(messages.size(), 1) << file.constData();
        EXPECT_TRUE(messages[0].startsWith("No equipment found in the file.")) << file.constData();
        EXPECT_FALSE(window.BInclude->isEnabled());
    }
    QTest::mouseClick(window.BClose, Qt::LeftButton);
    // Closing without an insert must not report a change, which would call for a restart.
    EXPECT_FALSE(window.Changed);
}

// A 1 MB description in an imported file: the device row keeps the column's 50 characters.
TEST_F(AdminTest, ImportedDescriptionIsHeldToItsColumn)
{
    TfmLoadFileIPs window(module.get());
    window.show();
    const QString path = folder.path("huge.csv");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1 << 20 is 1,048,576 characters, far beyond the column but still below the 16 MB limit
        // for a file.
        file.write("IP;Port;Description;MAC\r\n10.0.0.9;4422;Big " + QByteArray(1 << 20, 'x') + ";\r\n");
    }
    FileDialogService::SetResponder([&](bool save, const QString&) { return save ? QString() : path; });
    QTest::mouseClick(window.B1, Qt::LeftButton);
    ASSERT_EQ(window.Rows->rowCount(), 1);
    QTest::mouseClick(window.BInclude, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    // "Big " takes 4 of the 50 characters, which leaves 46 of the x's.
    EXPECT_EQ(rowsOf(db(), "SELECT Description FROM CORVANELIST WHERE IP = '10.0.0.9'"),
              QStringList{QStringLiteral("Big ") + QString(46, u'x')});
}

// Address and port together name a device: the same address on another port
// is a new device, and a second row of one address and port in the file is
// refused as one of an installed device is.
TEST_F(AdminTest, ImportRefusesADeviceByAddressAndPortInTheInstallationAndInTheFile)
{
    addRow(QStringLiteral("Studio A"), 4422, true, 1, QStringLiteral("10.0.0.1"));
    TfmLoadFileIPs window(module.get());
    window.show();
    window.ReadFile("IP;Port;Description;MAC\r\n"
                    "10.0.0.1;5000;Other port;\r\n"
                    "10.0.0.1;4422;Installed;\r\n"
                    "10.0.0.2;4422;First;\r\n"
                    "10.0.0.2;4422;Second;\r\n"
                    "10.0.0.2;4423;Third;\r\n");
    ASSERT_EQ(window.Rows->rowCount(), 5);
    QStringList statuses;
    for (int r = 0; r < 5; ++r)
        statuses << window.Rows->Text(r, 4);
    EXPECT_EQ(statuses, QStringList({"Ok.", "Duplicate IP.", "Ok.", "Duplicate IP.", "Ok."}));
    QTest::mouseClick(window.BInclude, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_TRUE(window.Changed);
    EXPECT_EQ(rowsOf(db(), "SELECT IP, Port, Description FROM CORVANELIST ORDER BY IdCorvaneDDBB"),
              QStringList({"10.0.0.1|4422|Studio A", "10.0.0.1|5000|Other port", "10.0.0.2|4422|First",
                           "10.0.0.2|4423|Third"}));
    // Refused rows are skipped without a message as long as something else went in.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // A plain list of addresses: one address twice is one device.
    window.ReadFile("10.0.0.7\r\n10.0.0.7\r\n10.0.0.1\r\n");
    statuses.clear();
    for (int r = 0; r < window.Rows->rowCount(); ++r)
        statuses << window.Rows->Text(r, 4);
    EXPECT_EQ(statuses, QStringList({"Descrption is Null.", "Duplicate IP.", "Duplicate IP."}));
}

TEST_F(AdminTest, ImportOfOnlyRefusedRowsSaysNothingWasInserted)
{
    addRow(QStringLiteral("Studio A"), 4422, true, 1, QStringLiteral("10.0.0.1"));
    TfmLoadFileIPs window(module.get());
    window.show();
    window.ReadFile("IP;Port;Description\r\n10.0.0.1;4422;Again\r\n10.0.0.1;4422;Once more\r\n");
    ASSERT_EQ(window.Rows->rowCount(), 2);
    // The button is enabled even though both rows are duplicates, so it is the insert that has to
    // notice that nothing is left to do.
    ASSERT_TRUE(window.BInclude->isEnabled());
    QTest::mouseClick(window.BInclude, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Nothing was inserted")) << messages[0].toStdString();
    EXPECT_FALSE(window.Changed) << "no restart for nothing";
    EXPECT_EQ(rowsOf(db(), "SELECT Description FROM CORVANELIST"), QStringList{"Studio A"});
}

// The program ends (a signal) while the import asks a name: the window and
// the prompt, which refuses Cancel, close unanswered as the end closes every
// box; the row before stays, the row asked and those after are not written,
// and the insert's state is not freed under the step that asks.
TEST_F(AdminTest, AnImportEndedWhileANameIsAskedStopsAtThatRow)
{
    TfmLoadFileIPs window(module.get());
    window.show();
    window.ReadFile("IP;Port;Description\r\n10.0.0.1;4422;First\r\n10.0.0.2;4422;\r\n10.0.0.3;4422;Third\r\n");
    ASSERT_TRUE(window.BInclude->isEnabled());
    bool asked = false;
    // The ending flag is shared by the whole program. The guard lowers it on every way out, also
    // when an assertion returns early, so that later tests are not run as if the program were
    // ending.
    const auto ended = qScopeGuard([] { MessageService::SetProgramEnding(false); });
    // Anything other than the name prompt is passed over and the handler registered again, because
    // the import window can be the modal one between two steps.
    std::function<void(QWidget*)> end = [&](QWidget* w) {
        auto* prompt = qobject_cast<TfmAssigName*>(w);
        if (!prompt) {
            onNextModal(end);
            return;
        }
        asked = true;
        MessageService::SetProgramEnding(true);
        // The window is closed first, while the insert is still waiting inside the prompt; this is
        // the order that would expose state freed too early.
        window.reject();
        prompt->reject();
        EXPECT_TRUE(prompt->isVisible()) << "the prompt has no Cancel";
        // done() closes the prompt without a name, where reject() had no effect.
        prompt->done(QDialog::Rejected);
    };
    onNextModal(end);
    QTest::mouseClick(window.BInclude, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_TRUE(window.Changed) << "what went in restarts the program, unless it is ending";
    // Row 2 was the one asked, so only the row before it is stored; the third is missing although
    // it has a valid description.
    EXPECT_EQ(rowsOf(db(), "SELECT Description FROM CORVANELIST"), QStringList{"First"});
}

namespace {

QByteArray importLines(int count, int firstPort = 5000)
{
    QByteArray bytes = "IP;Port;Description\r\n";
    for (int i = 0; i < count; ++i)
        bytes += "10.1." + QByteArray::number(i / 250) + '.' + QByteArray::number(1 + i % 250) + ';'
                 + QByteArray::number(firstPort) + ";Unit " + QByteArray::number(i) + "\r\n";
    return bytes;
}

} // namespace

// A file holds at most 10,000 lines of equipment: a longer one is refused
// whole, without listing a row; a file too large to be a list is not read.
TEST_F(AdminTest, ImportRefusesAFileOfMoreLinesThanItsBound)
{
    TfmLoadFileIPs window(module.get());
    window.show();
    // Exactly at the bound: the header line is not counted among the 10,000.
    window.ReadFile(importLines(10000));
    EXPECT_EQ(window.Rows->rowCount(), 10000);
    EXPECT_TRUE(window.BInclude->isEnabled());
    EXPECT_TRUE(messages.isEmpty());

    window.ReadFile(importLines(10001));
    // The rows of the file before are gone as well, so a refused file leaves an empty list.
    EXPECT_EQ(window.Rows->rowCount(), 0);
    EXPECT_FALSE(window.BInclude->isEnabled());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("more than 10,000 lines")) << messages[0].toStdString();

    // Bare addresses have no header line: 10,001 of them are too many as well.
    messages.clear();
    QByteArray list;
    for (int i = 0; i < 10001; ++i)
        list += "10.2." + QByteArray::number(i / 250) + '.' + QByteArray::number(1 + i % 250) + "\n";
    window.ReadFile(list);
    EXPECT_EQ(window.Rows->rowCount(), 0);
    ASSERT_EQ(messages.size(), 1);

    messages.clear();
    const QString path = folder.path("huge.csv");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(importLines(10));
        // The ten lines at the start would be a valid list, so only the size of 17 MB can cause
        // the refusal.
        ASSERT_TRUE(file.resize(17 * 1024 * 1024));
    }
    FileDialogService::SetResponder([&](bool, const QString&) { return path; });
    QTest::mouseClick(window.B1, Qt::LeftButton);
    EXPECT_EQ(window.Rows->rowCount(), 0);
    EXPECT_FALSE(window.BInclude->isEnabled());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("larger than 16 MB")) << messages[0].toStdString();
}

// A long insert goes in steps the window lives between: its progress shows,
// and Cancel stops it between two rows; what went in stays, each device on a
// place of its own, and the program starts again for it.
TEST_F(AdminTest, ALongInsertShowsItsProgressAndCancelStopsIt)
{
    constexpr int kRows = 2000;
    TfmLoadFileIPs window(module.get());
    window.show();
    window.ReadFile(importLines(kRows));
    ASSERT_EQ(window.Rows->rowCount(), kRows);
    // The bar is looked up by its object name, so renaming it in the window breaks this test.
    auto* progress = window.findChild<QProgressBar*>(QStringLiteral("PBInsert"));
    ASSERT_NE(progress, nullptr);
    // The user's Cancel comes between two steps, once 300 rows are shown handled.
    bool cancelled = false;
    QObject::connect(progress, &QProgressBar::valueChanged, &window, [&](int value) {
        // exchange() sets the flag and returns its old value, so the click is scheduled once
        // although many values follow.
        if (value >= 300 && !std::exchange(cancelled, true))
            QTimer::singleShot(0, &window, [&] { QTest::mouseClick(window.BClose, Qt::LeftButton); });
    });
    QTest::mouseClick(window.BInclude, Qt::LeftButton);
    EXPECT_TRUE(window.isVisible()) << "the click returns before the rows are in";
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->maximum(), kRows);
    // The click may handle some rows itself, but fewer than 300, or Cancel would already be on its
    // way.
    EXPECT_LT(progress->value(), 300);
    // A second insert or another file must not start while the steps are still working on these
    // rows.
    EXPECT_FALSE(window.BInclude->isEnabled());
    EXPECT_FALSE(window.B1->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 60000)) << "the next steps run by themselves";
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(window.Changed) << "what went in is loaded by the restart";
    const QStringList places = rowsOf(db(), "SELECT VisualLEFT, VisualTOP FROM CORVANELIST ORDER BY IdCorvaneDDBB");
    // All rows are valid and distinct, so each one handled is one stored: at least the 300 that
    // set off Cancel, and fewer than all.
    EXPECT_GE(places.size(), 300);
    EXPECT_LT(places.size(), kRows);
    // Laid side by side as New lays one: on a grid of whole panels, no two on one place.
    QSet<QString> taken;
    for (int i = 0; i < places.size(); ++i) {
        const QStringList place = places[i].split('|');
        // The grid starts at 10, so a left edge is 10 plus a whole number of panel widths with
        // their gaps; the same holds for the top edge with the heights.
        ASSERT_EQ((place[0].toInt() - 10) % (kPanelPlaceWidth + kPanelPlaceGap), 0) << i;
        ASSERT_EQ((place[1].toInt() - 10) % (kPanelPlaceHeight + kPanelPlaceGap), 0) << i;
        ASSERT_FALSE(taken.contains(places[i])) << i << " " << places[i].toStdString();
        taken.insert(places[i]);
    }
    ASSERT_EQ(messages.size(), 1);
    // The number in the message must be the number of rows really stored, so it is built from the
    // query and not from a constant.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Insert stopped: %1 of %2").arg(places.size()).arg(kRows)))
        << messages[0].toStdString();
    // Stopped: no step runs after it.
    QTest::qWait(100);
    EXPECT_EQ(rowsOf(db(), "SELECT COUNT(*) FROM CORVANELIST"), QStringList{QString::number(places.size())});
}
