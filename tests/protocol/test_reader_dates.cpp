// Dates of call records are taken from the local date-times made before while
// the time zone stays the same: they must be exactly the values made anew.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesCalls.h"
#include "protocol/uCorvaneBrisalClassesIO.h"
#include "protocol/uCorvaneErrors.h"
#include "protocol/uLocalTimes.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "reader_test_support.h"

namespace {

// Sets TZ for the test and puts the old setting back.
class LocalZone {
public:
    explicit LocalZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = QByteArray(old);
        Set(tz);
    }
    ~LocalZone()
    {
        if (m_old)
            ::setenv("TZ", m_old->constData(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    static void Set(const char* tz)
    {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }

private:
    std::optional<QByteArray> m_old;
};

const char* const kSpain = "CET-1CEST,M3.5.0,M10.5.0/3";  // last Sundays of March and October
const char* const kNewYork = "EST5EDT,M3.2.0,M11.1.0";

// Around the changes of 2024 (31 March, 27 October in the first zone), the zero date and two-digit years.
const char* const kTexts[] = {
    "03/30/2024 23:59:59", "03/31/2024 01:59:59", "03/31/2024 02:00:00", "03/31/2024 02:30:00", "03/31/2024 03:00:00",
    "10/27/2024 01:59:59", "10/27/2024 02:00:00", "10/27/2024 02:30:00", "10/27/2024 03:00:00", "03/10/2024 02:30:00",
    "11/03/2024 01:30:00", "07/01/2024 12:00:00.250", "12/30/1899", "12/30/1899 00:00:00", "01/01/1970 00:00:00",
    "3/5/24 7:08", "02/29/2024", "12/31/2037 23:59:59", "06/15/2100 10:00:00",
};

QDateTime Direct(const QString& text) { return corvane::XmlTextToDateTime(text); }

void ExpectSame(const QDateTime& got, const QDateTime& want, const QString& text)
{
    EXPECT_EQ(got.isValid(), want.isValid()) << qPrintable(text);
    EXPECT_EQ(got, want) << qPrintable(text);
    EXPECT_EQ(got.timeSpec(), want.timeSpec()) << qPrintable(text);
    EXPECT_EQ(got.toString(Qt::ISODateWithMs), want.toString(Qt::ISODateWithMs)) << qPrintable(text);
    EXPECT_EQ(got.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz")), want.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz")))
        << qPrintable(text);
    EXPECT_EQ(got.offsetFromUtc(), want.offsetFromUtc()) << qPrintable(text);
    EXPECT_EQ(got.isDaylightTime(), want.isDaylightTime()) << qPrintable(text);
    EXPECT_EQ(got.toMSecsSinceEpoch(), want.toMSecsSinceEpoch()) << qPrintable(text);
    EXPECT_EQ(corvane::LocalMSecsSinceEpoch(got), want.toMSecsSinceEpoch()) << qPrintable(text);
}

// A one-call list reply whose call starts at `text`.
QDateTime ReadStart(const QString& text)
{
    TdmXMLCorvaneBrisal reader;
    corvane::test::Load(reader, QStringLiteral("<message type=\"query-results\"><results id=\"7\"><list name=\"list_call\">"
                                               "<items><list name=\"list_incoming_call\"><items><call name=\"incoming_call_1\">"
                                               "<information><start_time>%1</start_time></information></call></items></list>"
                                               "</items></list></results></message>")
                                    .arg(text));
    TCallList calls;
    reader.ReadListCall(&calls);
    return calls.Incoming.Count() == 1 ? calls.Incoming.GetItem(0)->Conf.StartTime : QDateTime();
}

// The device clock of a "list_rtc" reply reading `text`.
QDateTime ReadClock(const QString& text)
{
    TdmXMLCorvaneBrisal reader;
    corvane::test::Load(reader, QStringLiteral("<message type=\"query-results\"><results id=\"7\"><list name=\"list_rtc\">"
                                               "<items><device name=\"dev_rtc_1\"><configuration><time>%1</time>"
                                               "</configuration></device></items></list></results></message>")
                                    .arg(text));
    TRtcItems rtc;
    reader.ReadListRtc(&rtc);
    return rtc.Item.Conf.Time;
}

} // namespace

TEST(ReaderDates, DeviceClocksKeptAFewAtATimeYetTheSameValuesAcrossZones)
{
    LocalZone zone(kSpain);
    // More clocks than are kept, twice over, in both zones: each read is the value made anew.
    // (The hour told twice in autumn gives what the C library's last guess gives, made anew
    // or not: the texts come in the order of the other tests.)
    for (const char* tz : {kSpain, kNewYork, kSpain}) {
        LocalZone::Set(tz);
        for (int pass = 0; pass < 2; ++pass) {
            for (const char* t : kTexts)
                ExpectSame(ReadClock(QString::fromLatin1(t)), Direct(QString::fromLatin1(t)), QString::fromLatin1(t));
        }
    }
    // The zone file looked at on every check reads the same.
    corvane::SetLocalZoneFileCheckInterval(0);
    for (const char* t : {"07/01/2024 12:00:00", "07/01/2024 12:00:00", "01/15/2024 08:00:00"}) {
        ExpectSame(ReadClock(QString::fromLatin1(t)), Direct(QString::fromLatin1(t)), QString::fromLatin1(t));
        ExpectSame(ReadStart(QString::fromLatin1(t)), Direct(QString::fromLatin1(t)), QString::fromLatin1(t));
    }
    corvane::SetLocalZoneFileCheckInterval(1000);
    // A clock that is no date raises, as the plain conversion does.
    EXPECT_THROW(ReadClock(QStringLiteral("31/12/2024")), EConvertError);
}

TEST(ReaderDates, MadeOnceYetTheSameValuesAcrossDaylightChangesAndZones)
{
    LocalZone zone(kSpain);
    for (int pass = 0; pass < 2; ++pass)  // made, then taken from what was made
        for (const char* t : kTexts)
            ExpectSame(ReadStart(QString::fromLatin1(t)), Direct(QString::fromLatin1(t)), QString::fromLatin1(t));
    EXPECT_EQ(ReadStart(QStringLiteral("12/30/1899")), corvane::ZeroDateTime());

    // Another zone: nothing made in the first one is handed out.
    LocalZone::Set(kNewYork);
    for (const char* t : kTexts)
        ExpectSame(ReadStart(QString::fromLatin1(t)), Direct(QString::fromLatin1(t)), QString::fromLatin1(t));
    EXPECT_NE(ReadStart(QStringLiteral("07/01/2024 12:00:00")).toMSecsSinceEpoch(),
              QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::OffsetFromUTC, 2 * 3600).toMSecsSinceEpoch());
}

TEST(ReaderDates, CallsSortNewestFirstAcrossTheAutumnChange)
{
    LocalZone zone(kSpain);
    corvane::CheckLocalTimeZone();
    // 02:30 happens twice on 27 October; whatever instant each text gives, the
    // order is the one of the instants the values themselves tell.
    TCallItemsList list;
    const char* starts[] = {"10/27/2024 01:30:00", "10/27/2024 03:30:00", "10/27/2024 02:30:00", "10/26/2024 23:00:00",
                            "10/27/2024 02:30:00"};
    for (const char* s : starts) {
        TCallItemConf record;
        record.StartTime = corvane::XmlTextToLocalDateTime(QString::fromLatin1(s));
        record.RemoteParty = QString::fromLatin1(s);
        list.AddCall(record);
    }
    list.Sort();
    ASSERT_EQ(list.Count(), 5);
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_GE(list.GetItem(i - 1)->Conf.StartTime.toMSecsSinceEpoch(), list.GetItem(i)->Conf.StartTime.toMSecsSinceEpoch());
    // Equal starts keep their order.
    EXPECT_EQ(list.GetItem(0)->Conf.RemoteParty, QStringLiteral("10/27/2024 03:30:00"));
    EXPECT_EQ(list.GetItem(1)->Name, QStringLiteral("incoming_call_3"));
    EXPECT_EQ(list.GetItem(2)->Name, QStringLiteral("incoming_call_5"));
}

TEST(ReaderDates, TextsReadAsThePatternReadsThem)
{
    // The pattern the dates were always read with, as the reference.
    auto reference = [](const QString& text) -> std::optional<QDateTime> {
        static const QRegularExpression re(QStringLiteral(
            R"(^\s*(\d{1,2})/(\d{1,2})/(\d{1,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?\s*$)"));
        const QRegularExpressionMatch m = re.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        int year = m.captured(3).toInt();
        if (m.captured(3).size() <= 2) {
            const int now = QDate::currentDate().year();
            year += (now / 100) * 100;
            if (year > now + 50)
                year -= 100;
            else if (year <= now - 50)
                year += 100;
        }
        const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        return QDateTime(date, time);
    };
    const char* const texts[] = {
        "03/05/2024", " 3/5/2024 ", "03/05/2024  10:00", "03/05/2024\t10:00:07", "03/05/2024 10:00:07.5", "03/05/2024 10:00:07.123",
        "03/05/2024 10:00:07.1234", "03/05/2024 10:00:", "03/05/2024 10", "03/05/2024 10:", "03/05/20245", "03/05/2024x",
        "003/05/2024", "03/005/2024", "03/05/", "/05/2024", "3/5/7", "3/5/999", "13/05/2024", "02/30/2024", "03/05/2024 24:00",
        "03/05/2024 23:60", "03/05/2024 1:2:3", "03/05/2024 10:00 x", "03/05/202410:00", "\v03/05/2024\r\n", "", " ",
        "03/05/2024 10:00:07.", "0/0/0", "99/99/9999",
    };
    for (const char* t : texts) {
        const QString text = QString::fromLatin1(t);
        const std::optional<QDateTime> want = reference(text);
        if (want)
            EXPECT_EQ(corvane::XmlTextToDateTime(text), *want) << t;
        else
            EXPECT_THROW(corvane::XmlTextToDateTime(text), EConvertError) << t;
    }
    // Text beyond ASCII goes through the pattern itself.
    for (const QString& text : {QStringLiteral("03/05/2024\u00a010:00"), QStringLiteral("\u0663/5/2024"), QStringLiteral("03/05/2024 10:00\u2003")}) {
        const std::optional<QDateTime> want = reference(text);
        if (want)
            EXPECT_EQ(corvane::XmlTextToDateTime(text), *want);
        else
            EXPECT_THROW(corvane::XmlTextToDateTime(text), EConvertError);
    }
}

TEST(ReaderDates, NumbersFromTheDocumentAsFromText)
{
    const char* const texts[] = {"0", "7", "-7", "007", "-0", "123456789", "-123456789", "1234567890", "2147483647",
                                 "-2147483648", "2147483648", "+5", " 5", "5 ", "", "-", "5x", "1.5", "0x10", "\xd9\xa3"};
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        bool textOk = true;
        int want = 0;
        try {
            want = corvane::XmlTextToNumber(text);
        } catch (const EConvertError&) {
            textOk = false;
        }
        if (textOk)
            EXPECT_EQ(corvane::XmlUtf8ToNumber(t), want) << t;
        else
            EXPECT_THROW(corvane::XmlUtf8ToNumber(t), EConvertError) << t;
    }
}

TEST(ReaderDates, YesNoFromTheDocumentAsFromText)
{
    // "\xc5\xbf" is the long s, which upper-cases to S.
    for (const char* t : {"yes", "YES", "Yes", "yEs", "no", "", "yes ", " yes", "ye", "yess", "ye\xc5\xbf", "\xc3\xbf" "es", "y\x05s"}) {
        EXPECT_EQ(corvane::xmlread::Utf8YesNo(t), YesNoToBool(QString::fromUtf8(t))) << t;
    }
}
