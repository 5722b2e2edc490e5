// Statements run on the engine under the Qt driver: values written and read
// back must be exactly what the driver's own path gives, a statement kept
// prepared is never shared by two readers at once, and a connection closes
// with its statements gone.
#include "InstallationFixture.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QSqlQuery>

using namespace corvane;
using namespace corvane::test;

namespace {

// Exercises SqlWrite, ReadRows and SqlScalar directly on tables of a fresh installation, then the
// contact and profile lists that TdmDDBBCorvaneBrisal saves and loads. Results are checked from a
// second side where it matters: RunSql and the fixture's column read through a QSqlQuery, so an
// error shared by writing and reading back does not hide. SetUp has to open the installation,
// because the base class only creates the file and the module, and db() is taken from that module.
// The last test closes the connection and opens it again.
class EngineStatements : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
    }
};

} // namespace

TEST_F(EngineStatements, ValuesReadBackAsTheDriverGivesThem)
{
    // Each row holds Description, Port and RemotePass. The last column gets a different kind of
    // value from row to row, to show that the type bound is the type stored.
    const QVariantList written[] = {
        {QStringLiteral("O'Brien"), 42, true},
        {QString(), -7, false},          // a null text is stored as an empty one
        {QStringLiteral(""), 0, QVariant()}, // an invalid value is NULL
        {QStringLiteral("東京 ✓"), qint64(1) << 40, 1.5},
        {QStringLiteral("x"), 3, QByteArray("\x00\x01", 2)},
    };
    // The key is built from the port, giving M42, M-7, M0, M1099511627776 and M3, all distinct.
    // toLongLong is needed for the fourth, 2 to the power 40, which does not fit in 32 bits.
    for (const QVariantList& v : written)
        SqlWrite(db(), QStringLiteral("INSERT INTO MACNAMES (MAC, DESCRIPTION) VALUES (?, ?)"),
                 {QStringLiteral("M%1").arg(v.at(1).toLongLong()), v.at(0)});
    for (const QVariantList& v : written)
        SqlWrite(db(), QStringLiteral("INSERT INTO CORVANELIST (Description, Port, RemotePass) VALUES (?, ?, ?)"), v);

    const QString read = QStringLiteral("SELECT Description, Port, RemotePass FROM CORVANELIST ORDER BY IdCorvaneDDBB");
    // Both readers run over the same rows at once, in the same order, so they can be compared step
    // by step.
    QSqlQuery driver = RunSql(db(), read);
    DbRows engine = ReadRows(db(), read);
    int rows = 0;
    while (driver.next()) {
        ASSERT_TRUE(engine.next());
        for (int c = 0; c < 3; ++c) {
            const QVariant a = driver.value(c);
            const QVariant b = engine.value(c);
            // QVariant treats numbers of different types as equal, so comparing values alone would
            // miss an int returned in place of a 64-bit integer.
            EXPECT_EQ(a.metaType(), b.metaType()) << rows << ":" << c;
            EXPECT_EQ(a.isNull(), b.isNull()) << rows << ":" << c;
            EXPECT_EQ(a, b) << rows << ":" << c;
        }
        ++rows;
    }
    // The loop follows the driver's reader only; this catches surplus rows from the other one.
    EXPECT_FALSE(engine.next());
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(column(QStringLiteral("SELECT typeof(Description) FROM CORVANELIST ORDER BY IdCorvaneDDBB")),
              QStringList({"text", "text", "text", "text", "text"}));
    // typeof gives SQLite's own storage class: both booleans are integers, the invalid value is
    // null, 1.5 stays real and the byte array, zero byte included, is a blob.
    EXPECT_EQ(column(QStringLiteral("SELECT typeof(RemotePass) FROM CORVANELIST ORDER BY IdCorvaneDDBB")),
              QStringList({"integer", "integer", "null", "real", "blob"}));
    // No port equals 1.5, and a query without a row yields an invalid QVariant instead of an
    // exception.
    EXPECT_EQ(SqlScalar(db(), QStringLiteral("SELECT Description FROM CORVANELIST WHERE Port = ?"), {1.5}), QVariant());
    // In SQL, joining text to NULL gives NULL, so a description stored as NULL would show up as
    // <null> and not as the bare "text:" expected for the second and third rows.
    EXPECT_EQ(column(QStringLiteral("SELECT typeof(DESCRIPTION) || ':' || DESCRIPTION FROM MACNAMES ORDER BY rowid")),
              QStringList({"text:O'Brien", "text:", "text:", "text:東京 ✓", "text:x"}));
}

TEST_F(EngineStatements, NestedReadersOfOneStatementKeepTheirOwnRows)
{
    // The digit in each description equals its IdCorvaneDDBB, which lets the inner query take its
    // bound value from the outer row.
    for (int i = 1; i <= 3; ++i)
        SqlWrite(db(), QStringLiteral("INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (?, ?)"),
                 {i, QStringLiteral("c%1").arg(i)});
    const QString sql = QStringLiteral("SELECT Description FROM CONTACTBOOK WHERE IdCorvaneDDBB >= ? ORDER BY IdContact");
    QStringList seen;
    DbRows outer = ReadRows(db(), sql, {1});
    while (outer.next()) {
        const QString name = outer.value(0).toString();
        // Same text as the outer reader, which is still mid-way. With a shared statement this
        // would rebind and rewind it; instead, at c2 the inner one reads c2 and c3 and the outer
        // one goes on to c3.
        DbRows inner = ReadRows(db(), sql, {name.mid(1).toInt()});
        QStringList rest;
        while (inner.next())
            rest << inner.value(0).toString();
        seen << name + QLatin1Char(':') + rest.join(QLatin1Char(','));
    }
    EXPECT_EQ(seen, QStringList({"c1:c1,c2,c3", "c2:c2,c3", "c3:c3"}));
    // Given back: the next reader of that text starts afresh.
    DbRows again = ReadRows(db(), sql, {3});
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.value(0).toString(), QStringLiteral("c3"));
    EXPECT_FALSE(again.next());
}

TEST_F(EngineStatements, ErrorsRiseAndLeaveTheStatementUsable)
{
    EXPECT_THROW(SqlWrite(db(), QStringLiteral("INSERT INTO NOSUCHTABLE (A) VALUES (?)"), {1}), EDatabaseError);
    // The exception comes from ReadRows itself, before any call of next.
    EXPECT_THROW(ReadRows(db(), QStringLiteral("SELECT Nope FROM CORVANELIST")), EDatabaseError);
    // One value for two placeholders is refused, not padded with NULL.
    EXPECT_THROW(SqlWrite(db(), QStringLiteral("INSERT INTO MACNAMES (MAC, DESCRIPTION) VALUES (?, ?)"), {1}),
                 EDatabaseError);
    const QString insert = QStringLiteral("INSERT INTO MACNAMES (MAC, DESCRIPTION) VALUES (?, ?)");
    SqlWrite(db(), insert, {QStringLiteral("AA"), QStringLiteral("one")});
    // The key is taken: the failed run leaves the kept statement fit for the next.
    EXPECT_THROW(SqlWrite(db(), insert, {QStringLiteral("AA"), QStringLiteral("two")}), EDatabaseError);
    SqlWrite(db(), insert, {QStringLiteral("BB"), QStringLiteral("three")});
    EXPECT_EQ(column(QStringLiteral("SELECT DESCRIPTION FROM MACNAMES ORDER BY MAC")), QStringList({"one", "three"}));
}

TEST_F(EngineStatements, ManyRowsKeepTheirOrderAcrossStatements)
{
    // Every round saves to the same device, from an empty list up to 123 contacts.
    for (int count : {0, 1, 50, 51, 123}) {
        TContactList book;
        for (int i = 0; i < count; ++i)
            book.AddContact(QStringLiteral("obj_contact_%1").arg(i), QStringLiteral("Contact %1").arg(i), i % 6,
                            QString::number(900000 + i), QString(), QStringLiteral("sip:%1@x").arg(i), -1);
        TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.1"), -1, db());
        // With true the rows of the round before must go: 50 contacts saved after 1 would
        // otherwise read back as 51.
        device.SaveContacts(book, true);
        TContactList back;
        device.GetContacts(back);
        ASSERT_EQ(back.Count(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(back.At(i)->ObjectName, book.At(i)->ObjectName);
            EXPECT_EQ(back.At(i)->Name, book.At(i)->Name);
            EXPECT_EQ(back.At(i)->InterfaceId, book.At(i)->InterfaceId);
            EXPECT_EQ(back.At(i)->Phone1, book.At(i)->Phone1);
            EXPECT_EQ(back.At(i)->Phone2, QString());
            EXPECT_EQ(back.At(i)->Uri, book.At(i)->Uri);
        }
    }
}

// Profiles go in together and their formats after them: each format must end
// up under its own profile, also when the profiles fill several statements and
// other books' rows (and gaps left by deleted rows) lie before them.
TEST_F(EngineStatements, ManyProfilesKeepTheirOwnFormats)
{
    TdmDDBBCorvaneBrisal other(4422, QStringLiteral("10.0.0.9"), -1, db());
    for (int count : {1, 7, 50, 51, 120}) {
        TProfileList book;
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<TProfile>();
            p->Name = QStringLiteral("obj_profile_%1").arg(i);
            p->Conf.Name = QStringLiteral("Profile %1").arg(i);
            // Profiles 0, 4, 8 and so on have no formats, so formats attached by mere position
            // would slip to a neighbour.
            for (int k = 0; k < i % 4; ++k) { // 0 to 3 formats
                auto f = std::make_unique<TAudioFormats>();
                f->format = QStringLiteral("format_%1_%2").arg(i).arg(k);
                // Unique for each pair, as k stays below 4: format 1 of profile 6 gets 6001.
                f->bitrate = 1000 * i + k;
                p->Conf.Formats.Add(std::move(f));
            }
            book.Add(std::move(p));
        }
        other.SaveProfiles(book, true); // rows of another book first, then a gap
        other.ClearProfiles();
        other.SaveProfiles(book, false);
        TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.1"), -1, db());
        // Saved last, so its profiles lie behind the other book's rows, and the format links
        // cannot rely on the table starting empty.
        device.SaveProfiles(book, true);
        TProfileList back;
        device.GetProfiles(back);
        ASSERT_EQ(back.Count(), count);
        for (int i = 0; i < count; ++i) {
            const TProfile* a = back.GetItem(i);
            const TProfile* b = book.GetItem(i);
            EXPECT_EQ(a->Name, b->Name);
            EXPECT_EQ(a->Conf.Name, b->Conf.Name);
            // Must be fatal, as the loop below indexes both lists by the count of the saved one.
            ASSERT_EQ(a->Conf.Formats.Count(), b->Conf.Formats.Count()) << "profile " << i << " of " << count;
            for (int k = 0; k < b->Conf.Formats.Count(); ++k) {
                EXPECT_EQ(a->Conf.Formats.GetItem(k)->format, b->Conf.Formats.GetItem(k)->format);
                EXPECT_EQ(a->Conf.Formats.GetItem(k)->bitrate, b->Conf.Formats.GetItem(k)->bitrate);
            }
        }
    }
}

TEST_F(EngineStatements, ConnectionClosesWithAReaderStillOpen)
{
    SqlWrite(db(), QStringLiteral("INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (1, 'a'), (1, 'b')"));
    const QString path = TdmADOConnection::InstallationFilePath(QStringLiteral("Test"));
    DbRows rows = ReadRows(db(), QStringLiteral("SELECT Description FROM CONTACTBOOK ORDER BY IdContact"));
    // Only the first of two rows is taken, so the false after Disconnect comes from the closed
    // connection and not from the end of the data.
    ASSERT_TRUE(rows.next());
    // SQLite does not fully close a connection while a statement is still prepared on it, so the
    // reader's statement has to be finalized first.
    module->Disconnect();
    // The reader's statement went with the connection: no row, no crash.
    EXPECT_FALSE(rows.next());
    // Closed for real: the log was folded into the file and removed.
    EXPECT_FALSE(HasPendingWriteAheadLog(path));
    ASSERT_TRUE(open());
    EXPECT_EQ(column(QStringLiteral("SELECT Description FROM CONTACTBOOK ORDER BY IdContact")), QStringList({"a", "b"}));
}
