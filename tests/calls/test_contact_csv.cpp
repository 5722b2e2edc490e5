// Contact book files: field quoting and splitting, the exact bytes of an
// export, the parse errors the wizard reports, and a General book that goes
// out to a file and comes back with the same contacts, RTMP included.
#include "calls/uContactCsv.h"
#include "storage/BookStoresFixture.h"
#include "storage/uContactBooksStore.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::csv;

namespace {

// Checks contact book files in both directions. Writing goes from contacts through DeviceBookLines
// or GeneralBookLines to text lines and through EncodeLines to bytes; reading goes back through
// DecodeLines and ParseLines. The flag given to ParseLines picks the kind of book: true makes each
// line after the header a four-field contact, false also reads interfaces, codings and replica
// lines. The tests before GeneralBookFile need no database, while that fixture puts a contact
// store on an installation and takes its contacts out to bytes and back. This helper loads the
// kept files from the source tree, which must be present where the tests run.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/calls/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The fields of a full split also supply the expected answers for the early stops, so each case is
// written once.
struct SplitCase {
    const char* line;
    char separator;
    QStringList fields;
};

TEST(ContactCsv, SplitsLinesAsTheFilesAreWritten)
{
    // A double quote anywhere changes how the whole line is read. "Phone 1" stays one field in the
    // first case, while the line with "x" in quotes has a single separator and still gives four
    // fields.
    const std::vector<SplitCase> cases = {
        // No quote in the line: every field kept whole, spaces included.
        {"Description,Phone 1,Phone 2,URI", ',', {"Description", "Phone 1", "Phone 2", "URI"}},
        {"a;;b", ';', {"a", "", "b"}},
        {"a;", ';', {"a", ""}},
        {";;", ';', {"", "", ""}},
        // Quoted fields: doubled quotes read as one, separators inside kept.
        {"\"a \"\"b\"\"\";\"c;d\"", ';', {"a \"b\"", "c;d"}},
        // With a quote in the line an unquoted space ends a field.
        {"\"x\" y z;w", ';', {"x", "y", "z", "w"}},
        {"  \"lead\" ;x", ';', {"lead", "x"}},
        {"\"open to the end", ';', {"open to the end"}},
    };
    // A limit of 0 has to give no field at all. A limit above the number of fields gives just
    // those present, because mid() stops at the end of the list.
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(SplitLine(line, QLatin1Char(c.separator)), c.fields);
        // Stopping early gives the first fields, the same.
        for (qsizetype max : {0, 1, 2})
            EXPECT_EQ(SplitLine(line, QLatin1Char(c.separator), max), c.fields.mid(0, max)) << max;
    }
    // An empty line is one empty field, not an empty list.
    EXPECT_EQ(SplitLine(QString(), QLatin1Char(';')), QStringList{QString()});
    EXPECT_EQ(SeparatorOf(QStringLiteral("Description,Phone 1")), QLatin1Char(','));
    EXPECT_EQ(SeparatorOf(QStringLiteral("Description;\"Phone 1\"")), QLatin1Char(';'));
}

// Lines are counted on the file's bytes as they will be cut once decoded.
TEST(ContactCsv, LinesAreCountedBeforeDecoding)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("a"), QByteArray("a\r\n"), QByteArray("a\rb\nc"),
                                   QByteArray("\n\n"), QByteArray("\r\r\n\r"), QByteArray("a\r\nb\r\n\r\n"),
                                   QByteArray("x\0\ny")}) {
        // The two functions are compared with each other and not with a fixed number, so a change
        // in what ends a line has to be made in both.
        EXPECT_EQ(CountLines(bytes), DecodeLines(bytes).size()) << bytes.toStdString();
    }
}

// NUL and the other control characters are blanks between fields, so a
// line holding a double quote always ends (a NUL outside quotes once kept
// the splitter where it was for ever); inside quotes they are kept.
TEST(ContactCsv, ControlCharactersAreBlanksBetweenFields)
{
    const QChar nul(0);
    // In the second case the quote comes only in the last field, yet the NUL before it already
    // splits x from y, because the quote counts for the whole line. In the fourth the NUL lies
    // between quotes and stays part of its field.
    const struct {
        QString line;
        QStringList fields;
    } cases[] = {
        {QStringLiteral("\"a\"") + nul + QStringLiteral(";b"), {"a", "b"}},
        {QStringLiteral("x") + nul + QStringLiteral("y;\"z\""), {"x", "y", "z"}},
        {nul + QStringLiteral("\x01\x1f \"lead\";x"), {"lead", "x"}},
        {QStringLiteral("\"in") + nul + QStringLiteral("side\";b"), {QStringLiteral("in") + nul + QStringLiteral("side"), "b"}},
        {QStringLiteral("Description;\"Phone 1\"") + nul + QStringLiteral(";\"Phone 2\";URI"),
         {"Description", "Phone 1", "Phone 2", "URI"}},
    };
    for (const auto& c : cases) {
        // Percent-encoding makes the control characters readable in a failure message.
        SCOPED_TRACE(c.line.toUtf8().toPercentEncoding().toStdString());
        EXPECT_EQ(SplitLine(c.line, QLatin1Char(';')), c.fields);
    }

    // The 45-byte file that once never came back, in both kinds of book.
    for (const bool device : {true, false}) {
        const TImportResult parsed = ParseLines(DecodeLines(fixture("nul_outside_quotes.csv")), device);
        ASSERT_TRUE(parsed.Ok);
        ASSERT_EQ(parsed.Contacts.size(), 1u);
        EXPECT_EQ(parsed.Contacts[0].Description, QStringLiteral("a"));
        EXPECT_EQ(parsed.Contacts[0].Phone1, QStringLiteral("b"));
    }
}

// The import's tables hold texts of 50 characters: longer ones are cut, in
// every field of a contact and of a replica, into either kind of book.
TEST(ContactCsv, ImportedTextsAreCutToFiftyCharacters)
{
    const QString longer = QString(60, u'x');
    const QString cut = QString(50, u'x');
    // Seventeen fields in the order of GeneralHeader. Interface has to hold a known name here,
    // since an empty one would make this a replica line.
    QStringList contactLine = {longer, longer, longer, longer, QStringLiteral("RTP"), longer, longer,
                               longer, longer, QStringLiteral("48000"), QStringLiteral("64000"), longer, QString(),
                               QString(), QString(), QString(), QString()};
    // Fourteen empty fields cover Description to Replica, so the IP, port and FEC added next land
    // in the last three of the seventeen columns.
    QStringList replicaLine(14);
    replicaLine << longer << QStringLiteral("5004") << QStringLiteral("ON");
    const QChar sep(QLatin1Char(';'));
    const QStringList lines = {JoinFields(GeneralHeader(), sep), JoinFields(contactLine, sep),
                               JoinFields(replicaLine, sep)};

    const TImportResult general = ParseLines(lines, false);
    ASSERT_TRUE(general.Ok);
    ASSERT_EQ(general.Contacts.size(), 1u);
    const TImportedContact& c = general.Contacts[0];
    for (const QString& text : {c.Description, c.Phone1, c.Phone2, c.URI, c.Profile, c.AccountSIP, c.Format, c.Mode, c.Law})
        EXPECT_EQ(text, cut);
    ASSERT_EQ(c.Replicas.size(), 1u);
    EXPECT_EQ(c.Replicas[0].IP, cut);

    const TImportResult device = ParseLines(lines, true);
    ASSERT_TRUE(device.Ok);
    // The replica line counts as a second contact in a device book, hence 2 here against 1 contact
    // with 1 replica above.
    ASSERT_EQ(device.Contacts.size(), 2u);
    EXPECT_EQ(device.Contacts[0].Description, cut);
    EXPECT_EQ(device.Contacts[0].URI, cut);
}

// A space, a tab, a double quote or the separator in use brings on the quotes, so a,b stays bare
// when the separator is a semicolon. Quoting the space matters on the way back: in a line where
// another field is quoted, a bare a b would be read as two fields.
TEST(ContactCsv, QuotesOnlyWhatNeedsIt)
{
    const QChar sep(QLatin1Char(';'));
    EXPECT_EQ(QuoteField(QStringLiteral("plain"), sep), QStringLiteral("plain"));
    EXPECT_EQ(QuoteField(QString(), sep), QString());
    EXPECT_EQ(QuoteField(QStringLiteral("a b"), sep), QStringLiteral("\"a b\""));
    EXPECT_EQ(QuoteField(QStringLiteral("a\"b"), sep), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(QuoteField(QStringLiteral("a;b"), sep), QStringLiteral("\"a;b\""));
    EXPECT_EQ(QuoteField(QStringLiteral("a\tb"), sep), QStringLiteral("\"a\tb\""));
    EXPECT_EQ(QuoteField(QStringLiteral("a,b"), sep), QStringLiteral("a,b"));
    // Whatever is written reads back as it was.
    const QStringList awkward = {QStringLiteral("O'Brien \"Q\""), QString(), QStringLiteral("x;y"),
                                 QStringLiteral(" lead"), QStringLiteral("Zürich"), QStringLiteral("del\x7f"),
                                 QStringLiteral("c1\u0085"), QStringLiteral("nul") + QChar(0)};
    // The list joins fields that need quotes with an empty one and with control characters, so the
    // line is read by the rules for quoted lines and still has to give eight fields.
    EXPECT_EQ(SplitLine(JoinFields(awkward, sep), sep), awkward);
}

// The tests leave id at -1. Contacts read from the store carry a real id, which DeleteContact and
// ReadGeneralData are called with.
TContact contact(const QString& name, const QString& phone1, const QString& phone2, const QString& uri, int id = -1)
{
    TContact c;
    c.Id = id;
    c.Name = name;
    c.Phone1 = phone1;
    c.Phone2 = phone2;
    c.Uri = uri;
    return c;
}

TEST(ContactCsv, DeviceBookFileIsByteExact)
{
    const std::vector<TContact> rows = {contact(QStringLiteral("Studio One"), QStringLiteral("123"), QString(),
                                                QStringLiteral("sip:one@x")),
                                        contact(QStringLiteral("Quote \"Q\" Zürich"), QString(), QStringLiteral("+34#"),
                                                QStringLiteral("10.0.0.1:5004"))};
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(EncodeLines(DeviceBookLines(rows), bytes, error)) << error.toStdString();
    // The ü is the single byte FC in the file, and the last line ends in CR LF like the others.
    // The escape stops before the r, which is no hex digit; a digit or a letter from a to f there
    // would be drawn into it.
    EXPECT_EQ(bytes, QByteArray("Description;\"Phone 1\";\"Phone 2\";URI\r\n"
                                "\"Studio One\";123;;sip:one@x\r\n"
                                "\"Quote \"\"Q\"\" Z\xFCrich\";;+34#;10.0.0.1:5004\r\n"));
    // A character the code page cannot hold is a failure, never a silent '?'.
    EXPECT_FALSE(EncodeLines({QStringLiteral("東京")}, bytes, error));
    // A refusal has to come with a text, so that the caller has something to report.
    EXPECT_FALSE(error.isEmpty());
}

// Every kept file reads into both kinds of book and its lines write back as
// the same bytes, the five bytes the code page leaves unassigned included; a
// device book read from a file saves as that file again.
TEST(ContactCsv, FixtureFilesReadAndWriteBackByteForByte)
{
    for (const char* name : {"device_book.csv", "general_book.csv", "plain_commas.csv", "nul_outside_quotes.csv",
                             "unassigned_bytes.csv"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixture(name);
        const QStringList lines = DecodeLines(bytes);
        QByteArray back;
        QString error;
        // The decoded lines are encoded again without being split, so this step tests the code
        // page and the line ends but not the quoting.
        EXPECT_TRUE(EncodeLines(lines, back, error)) << error.toStdString();
        EXPECT_EQ(back, bytes);
        const TImportResult device = ParseLines(lines, true);
        ASSERT_TRUE(device.Ok);
        EXPECT_EQ(qsizetype(device.Contacts.size()), lines.size() - 1);
        // Only success is checked for a General book, where a line may be a replica and so add no
        // contact.
        EXPECT_TRUE(ParseLines(lines, false).Ok);
    }
    // Here the lines are parsed into contacts and DeviceBookLines writes the header, separators
    // and quotes afresh, so the quoting rules are tested as well.
    for (const char* name : {"device_book.csv", "unassigned_bytes.csv"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixture(name);
        std::vector<TContact> rows;
        // Contacts is a member of the temporary result, so the loop's reference keeps that result
        // alive to the end. Before C++23 a function returning a reference to it would not do so.
        for (const TImportedContact& c : ParseLines(DecodeLines(bytes), true).Contacts)
            rows.push_back(contact(c.Description, c.Phone1, c.Phone2, c.URI));
        QByteArray saved;
        QString error;
        EXPECT_TRUE(EncodeLines(DeviceBookLines(rows), saved, error)) << error.toStdString();
        EXPECT_EQ(saved, bytes);
    }
}

TEST(ContactCsv, HeaderChecksAndParseErrors)
{
    // Names match whatever their case, and the four columns of a device book are enough.
    EXPECT_TRUE(HeaderAccepted({QStringLiteral("description"), QStringLiteral("PHONE 1"), QStringLiteral("Phone 2"),
                                QStringLiteral("uri")}));
    EXPECT_TRUE(HeaderAccepted(GeneralHeader()));
    // Phone 2 is missing, and three of the four basic columns are refused.
    EXPECT_FALSE(HeaderAccepted({QStringLiteral("Description"), QStringLiteral("Phone 1"), QStringLiteral("URI")}));

    // A header name outside the seventeen stops the parse at row 0 and its column.
    const TImportResult bad = ParseLines({QStringLiteral("Description;\"Phone 1\";\"Phone 2\";URI;Colour"),
                                          QStringLiteral("a;1;2;u;red")},
                                         false);
    EXPECT_FALSE(bad.Ok);
    EXPECT_EQ(bad.Row, 0);
    // Col counts from 1 while Row counts from 0 at the header: Colour is the fifth field, so 5.
    EXPECT_EQ(bad.Col, 5);
}

TEST(ContactCsv, LineKindsFollowTheInterfaceField)
{
    const QString header = JoinFields(GeneralHeader(), QLatin1Char(';'));
    const QStringList lines = {header,
                               QStringLiteral(";;;;;;;;;;;;;1;10.0.0.9;5004;ON"), // before any contact: nobody's
                               QStringLiteral("Rtp one;;;1.2.3.4:5004;rtp;;;format_opus;STEREO;48000;64000;;;;;;"),
                               QStringLiteral(";;;;;;;;;;;;;;10.0.0.1;6000;on"),
                               QStringLiteral("Gap;;;x;;;;;;;;;;;;;"), // empty Interface: a replica line
                               QStringLiteral("Isdn;555;;;ISDN 64 Kb;;;format_g722;MONO;16000;64000;;abc;;;;")};
    const TImportResult general = ParseLines(lines, false);
    ASSERT_TRUE(general.Ok);
    // Five lines follow the header, but the first has no contact above it and is dropped, and two
    // others become replicas of Rtp one.
    ASSERT_EQ(general.Contacts.size(), 2u);
    const TImportedContact& rtp = general.Contacts[0];
    // The file has rtp in lower case, so the interface name is matched without regard to case.
    EXPECT_EQ(rtp.IdInterface, 3);
    EXPECT_EQ(rtp.Format, QStringLiteral("format_opus"));
    EXPECT_EQ(rtp.SampleRate, 48000);
    // An empty SampleBits gives -1, while the abc of the Isdn line gives 0, so a missing number
    // and an unreadable one stay apart.
    EXPECT_EQ(rtp.SampleBits, -1);
    ASSERT_EQ(rtp.Replicas.size(), 2u);
    // This line leaves the Replica column empty and gets number 1 as the first under its contact;
    // the Gap line after it gets 2. The lower-case on is read as true.
    EXPECT_EQ(rtp.Replicas[0], (TContactReplica{1, QStringLiteral("10.0.0.1"), 6000, true}));
    // The Gap line loses its description and URI, yet it still takes a place as a replica with no
    // IP and port 0.
    EXPECT_EQ(rtp.Replicas[1], (TContactReplica{2, QString(), 0, false}));
    EXPECT_EQ(general.Contacts[1].IdInterface, 1);
    EXPECT_EQ(general.Contacts[1].SampleBits, 0) << "a number that does not read is 0";

    // Into a device book every line is a contact of four fields.
    const TImportResult device = ParseLines(lines, true);
    ASSERT_TRUE(device.Ok);
    ASSERT_EQ(device.Contacts.size(), 5u);
    // This is the replica line that the General book dropped. Its first four fields are empty, and
    // a device book keeps it all the same.
    EXPECT_EQ(device.Contacts[0].Description, QString());
    EXPECT_EQ(device.Contacts[1].URI, QStringLiteral("1.2.3.4:5004"));
    // The line names rtp and a format, but a device book takes over nothing beyond the first four
    // fields.
    EXPECT_EQ(device.Contacts[1].IdInterface, 0);
    EXPECT_TRUE(device.Contacts[1].Format.isEmpty());

    // A device-format file with commas and no quotes.
    const TImportResult plain =
        ParseLines({QStringLiteral("Description,Phone 1,Phone 2,URI"), QStringLiteral("Studio B,123,,sip:b@x")}, false);
    ASSERT_TRUE(plain.Ok);
    ASSERT_EQ(plain.Contacts.size(), 1u);
    EXPECT_EQ(plain.Contacts[0].Description, QStringLiteral("Studio B"));
    // A file with no Interface column gives contacts with interface 0. That differs from the Gap
    // line above, where the column exists but is empty and the line becomes a replica.
    EXPECT_EQ(plain.Contacts[0].IdInterface, 0);
}

// ---- through a real installation

class GeneralBookFile : public corvane::test::BookStoresFixture {
protected:
    void SetUp() override
    {
        BookStoresFixture::SetUp();
        // The store is built on the base fixture's module, so it is made after the base SetUp and
        // let go before the base TearDown.
        store = std::make_unique<TContactBooksStore>(*module);
    }
    void TearDown() override
    {
        store.reset();
        BookStoresFixture::TearDown();
    }
    int addAccount(const QString& description)
    {
        RunSql(db(), QStringLiteral("INSERT INTO AccountSIP (Description) VALUES (?)"), {description});
        // The new account is taken to be the one with the highest id, which holds while ids rise
        // and nothing else inserts in between.
        return scalarInt(QStringLiteral("SELECT MAX(IdAccountSIP) FROM AccountSIP"));
    }
    // Reads book 0, the General one. The contacts are copied out of the local list, so a caller
    // can delete from the book while walking the result.
    std::vector<TContact> generalRows()
    {
        TContactList list;
        store->ReadContacts(0, list);
        std::vector<TContact> rows;
        for (int i = 0; i < list.Count(); ++i)
            rows.push_back(*list.At(i));
        return rows;
    }
    // The book's contacts with their data, comparable across ids.
    QStringList snapshot()
    {
        QStringList out;
        // The contact's own id is left out, because an import gives new ones. The account's id can
        // stay in, since the accounts are not deleted between two snapshots.
        for (const TContact& c : generalRows()) {
            const TGeneralContactData d = store->ReadGeneralData(c.Id);
            QString line = QStringList{c.Name, c.Phone1, c.Phone2, c.Uri, QString::number(c.InterfaceId),
                                       d.ProfileName, QString::number(d.IdAccountSIP)}
                               .join(QLatin1Char('|'));
            // A contact without a coding gets no such part, so it cannot be mistaken for one whose
            // coding has empty fields.
            if (d.Coding)
                line += QStringLiteral("|%1 %2 %3 %4 %5 %6 %7")
                            .arg(d.Coding->Format, d.Coding->Mode, d.Coding->Law)
                            .arg(d.Coding->SampleRate)
                            .arg(d.Coding->BitRate)
                            .arg(d.Coding->SampleBits)
                            .arg(d.Coding->DisplayName);
            for (const TContactReplica& r : d.Replicas)
                line += QStringLiteral("|r%1 %2:%3 %4").arg(r.IdReplica).arg(r.IP).arg(r.Port).arg(r.FEC);
            out << line;
        }
        return out;
    }
    std::unique_ptr<TContactBooksStore> store;
};

// The default of -1 for bits means no value and is written as an empty field. A bit rate of -1 is
// written out as -1, as the Stream line of the export shows.
TContactCoding coding(const char* format, const char* mode, int rate, int bitrate, int bits = -1, const char* law = "")
{
    TContactCoding c;
    c.Format = QString::fromLatin1(format);
    // The file has no column for the display name, so it is derived from the format here. Any
    // other name would be lost in the file, and the snapshots before and after would differ.
    c.DisplayName = ImportedDisplayName(c.Format);
    c.Mode = QString::fromLatin1(mode);
    c.Law = QString::fromLatin1(law);
    c.SampleRate = rate;
    c.BitRate = bitrate;
    c.SampleBits = bits;
    return c;
}

TEST_F(GeneralBookFile, SavedFileIsExactAndLoadsBackTheSameContacts)
{
    const int account = addAccount(QStringLiteral("Main account"));
    // The first number is the interface: the export writes 3 as RTP, 5 as PROXY SIP and 6 as RTMP,
    // and default-built data as NOT DEFINED.
    TGeneralContactData rtp{3, coding("format_opus", "STEREO", 48000, 64000), {}, 0,
                            {{1, QStringLiteral("10.0.0.7"), 5004, true}, {2, QStringLiteral("10.0.0.8"), 5006, false}}};
    store->AddGeneralContact(contact(QStringLiteral("Remote truck"), {}, {}, QStringLiteral("10.1.1.1:5004")), rtp);
    store->AddGeneralContact(contact(QStringLiteral("Proxy"), {}, {}, QStringLiteral("sip:p@x")),
                             {5, std::nullopt, QStringLiteral("Voice HD"), account, {}});
    store->AddGeneralContact(contact(QStringLiteral("Stream"), {}, {}, QStringLiteral("rtmp://s/live")),
                             {6, coding("format_pcm", "MONO", 48000, -1, 16), {}, 0, {}});
    store->AddGeneralContact(contact(QStringLiteral("Plain"), QStringLiteral("555"), QString(), QString()), {});

    QByteArray bytes;
    QString error;
    ASSERT_TRUE(EncodeLines(GeneralBookLines(generalRows(), store->GeneralExport()), bytes, error));
    // Contacts come out by name and not in the order they were added, each replica on a line of
    // its own right below its contact. The account appears by its description, so the import has
    // to look up the id again.
    EXPECT_EQ(bytes,
              QByteArray("Description;\"Phone 1\";\"Phone 2\";URI;Interface;Profile;AccountSIP;Format;Mode;SampleRate;"
                         "BitRate;Law;SampleBits;Replica;IP;Port;FEC\r\n"
                         "Plain;555;;;\"NOT DEFINED\";;;;;;;;;;;;\r\n"
                         "Proxy;;;sip:p@x;\"PROXY SIP\";\"Voice HD\";\"Main account\";;;;;;;;;;\r\n"
                         "\"Remote truck\";;;10.1.1.1:5004;RTP;;;format_opus;STEREO;48000;64000;;;;;;\r\n"
                         ";;;;;;;;;;;;;1;10.0.0.7;5004;ON\r\n"
                         ";;;;;;;;;;;;;2;10.0.0.8;5006;OFF\r\n"
                         "Stream;;;rtmp://s/live;RTMP;;;format_pcm;MONO;48000;-1;;16;;;;\r\n"));

    const QStringList before = snapshot();
    // Deleting Proxy leaves its Voice HD profile behind, which is why the last check finds 2 once
    // the import has added another.
    for (const TContact& c : generalRows())
        store->DeleteContact(c.Id);
    // Contacts left in the book would mix with the imported ones and spoil the comparison.
    ASSERT_TRUE(generalRows().empty());

    const TImportResult parsed = ParseLines(DecodeLines(bytes), false);
    ASSERT_TRUE(parsed.Ok);
    // The account is looked up for interface 5 alone, the one contact here that has an account;
    // the others get 0.
    for (const TImportedContact& c : parsed.Contacts)
        store->AddGeneralContact(contact(c.Description, c.Phone1, c.Phone2, c.URI),
                                 ImportedData(c, c.IdInterface == 5 ? store->AccountIdOf(c.AccountSIP) : 0));
    EXPECT_EQ(snapshot(), before);
    // Each imported SIP contact has a profile of its own.
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM PROFILES WHERE Description = 'Voice HD'")), 2);
}

// One contact goes from a named profile to an RTP coding and then to another. The profile's id has
// to stay the same while its contents are replaced.
TEST_F(GeneralBookFile, EditingAContactReusesItsProfile)
{
    const int id = store->AddGeneralContact(contact(QStringLiteral("Line"), {}, {}, QStringLiteral("sip:l@x")),
                                            {4, std::nullopt, QStringLiteral("Named"), 0, {}});
    const int profile = profiles->GetContactProfileId(id);
    // Now an RTP contact: the same profile, no longer named, holding the one coding, with its replicas.
    store->StoreGeneralData(id, {3, coding("format_mp2", "MONO", 48000, 128000), QStringLiteral("ignored"), 9,
                                 {{1, QStringLiteral("10.2.2.2"), 7000, false}}});
    // Storing a second time replaces and does not add: g722 takes the place of mp2, and the
    // replica on port 7002 that of the one on 7000.
    store->StoreGeneralData(id, {3, coding("format_g722", "MONO", 16000, 64000), {}, 0,
                                 {{1, QStringLiteral("10.3.3.3"), 7002, true}}});
    EXPECT_EQ(profiles->GetContactProfileId(id), profile);
    const TGeneralContactData d = store->ReadGeneralData(id);
    EXPECT_TRUE(d.ProfileName.isEmpty());
    EXPECT_EQ(d.IdAccountSIP, 0);
    ASSERT_TRUE(d.Coding);
    EXPECT_EQ(d.Coding->Format, QStringLiteral("format_g722"));
    // The rows are counted in the table because ReadGeneralData hands back a single coding and
    // would not show an mp2 row left behind.
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM PROFILEAUDIOFORMATS WHERE IdProfile = ?"), {profile}), 1);
    EXPECT_EQ(d.Replicas, (std::vector<TContactReplica>{{1, QStringLiteral("10.3.3.3"), 7002, true}}));
    store->DeleteContact(id);
    // Replica rows refer to their contact by id, so they have to go when it is deleted.
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM ReplicaRTP WHERE IdContact = ?"), {id}), 0);
}

} // namespace
