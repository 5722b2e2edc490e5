/*
 * Stands in for a device on the network link. Send hands remote-control requests to HandleRequest,
 * which recognises them by their text and picks a canned file; the file's placeholders are filled
 * in, and the result goes to ReplyHandler or NotificationHandler as if it had been received.
 * Model, chosen once by SelectModel in the constructor, decides which system and list files are
 * used. Contact and profile additions are numbered after the objects already in the database. A
 * request that is not recognised, or whose file or data cannot be read, gets no answer.
 */
#include "device/udmDemoCorvane.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uProgramPaths.h"
#include "protocol/uQwpRequests.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDateTime>
#include <QTextStream>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlQuery>

#include <exception>
#include <limits>

Q_LOGGING_CATEGORY(lcDemo, "corvane.demo")

namespace {

const QString kContactPrefix = QStringLiteral("obj_contact_");
const QString kProfilePrefix = QStringLiteral("obj_profile_");

// Keeps what host names, ports, SIP addresses and names such as dev_channel_1 are made of. None of
// these characters needs escaping when the text is put into an XML answer.
bool KeptChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'-' || u == u'.' || (u >= u'0' && u <= u'9') || u == u':' || u == u'@' || (u >= u'A' && u <= u'Z')
        || u == u'_' || (u >= u'a' && u <= u'z');
}

// The text of a child element of configuration; empty when it is missing.
QString ConfigText(const QDomElement& configuration, const QString& name)
{
    const QDomElement e = configuration.firstChildElement(name);
    return e.isNull() ? QString() : e.text();
}

// Decimal digits only, within qint32.
bool ParseNumber(const QString& text, qint32& value)
{
    // Ten digits are the most a qint32 can need, and they also fit the qint64 sum below, so the
    // range check can wait until the end. 2147483647 passes and 2147483648 does not; on failure
    // value is left untouched.
    if (text.isEmpty() || text.size() > 10)
        return false;
    qint64 v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    if (v > std::numeric_limits<qint32>::max())
        return false;
    value = static_cast<qint32>(v);
    return true;
}

// The canned files read so far this run, by path. Every device of a site asks
// for the same file; reading and splitting it once keeps a large demonstration
// fleet's start quick. An entry is read again when the file's size or time changes.
struct CachedDemoFile {
    // No file has size -1, so a default entry matches none.
    qint64 Size = -1;
    QDateTime Modified;
    QString Text;
};

bool LoadDemoFileCached(const QString& Path, QString& Text)
{
    static QHash<QString, CachedDemoFile> cache;
    const QFileInfo info(Path);
    if (!info.isFile()) {
        cache.remove(Path);
        Text.clear();
        return false;
    }
    // Size and time are taken before the file is read. If it changes during the read, the stored
    // stamp is the older one and the next request reads the file again.
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    const auto found = cache.constFind(Path);
    if (found != cache.constEnd() && found->Size == size && found->Modified == modified) {
        Text = found->Text;
        return true;
    }
    // A failed read drops the old entry, so outdated text is not served later.
    if (!TdmDemoCorvane::LoadDemoFile(Path, Text)) {
        cache.remove(Path);
        return false;
    }
    cache.insert(Path, CachedDemoFile{size, modified, Text});
    return true;
}

} // namespace

// Hosts with a system file of their own. SystemFileName uses a row only if both the host and the
// model match.
const TdmDemoCorvane::TDemoSite TdmDemoCorvane::DemoSites[5] = {
    {"172.56.21.47", modelBrisal, "BrisalLugo.txt"},
    {"172.56.21.23", modelOstrand, "OstrandBarcelona.txt"},
    {"172.56.21.31", modelTalum, "TalumBilbao.txt"},
    {"172.56.21.12", modelVastrel, "VastrelMadrid.txt"},
    {"172.56.21.58", modelNolk, "NolkCReal.txt"},
};

TdmDemoCorvane::TdmDemoCorvane(TdmNetWorkCorvaneBrisal* Owner, THandler NotificationHandler, THandler ReplyHandler,
                               const QString& Host, qint32 IdCorvaneDDBB, TdmADOConnection* Connection)
    : Folder(corvane::ProgramSubPath(QStringLiteral("data/Demo")) + QLatin1Char('/'))
    , IdCorvaneDDBB(IdCorvaneDDBB)
    , Host(Host)
    , Connection(Connection)
    , NotificationHandler(std::move(NotificationHandler))
    , ReplyHandler(std::move(ReplyHandler))
    , m_owner(Owner)
{
    SelectModel();
}

TdmDemoCorvane::~TdmDemoCorvane() = default;

// The database has the first say. If there is no connection, the query throws or the type is 0,
// the model follows from the id, so the same device gets the same model on every start.
void TdmDemoCorvane::SelectModel()
{
    Model = 0;
    if (Connection) {
        try {
            Model = TdmDDBBCorvaneBrisal::GetEquipmentTypeOf(Connection->DDBBAccess(), IdCorvaneDDBB);
        } catch (const std::exception& e) {
            qCWarning(lcDemo) << "model type of device" << IdCorvaneDDBB << "not read:" << e.what();
            Model = 0;
        }
    }
    if (Model != 0)
        return;
    // Id 6 leaves 2 and becomes a Talum. In C++ -3 % 4 is -3, which falls to the default. The Nolk
    // model comes only from the database.
    switch (IdCorvaneDDBB % 4) {
    case 1: Model = modelOstrand; break;
    case 2: Model = modelTalum; break;
    case 3: Model = modelVastrel; break;
    default: Model = modelBrisal; break; // 0 or a negative remainder
    }
}

// ------------------------------------------------------------------ link side

void TdmDemoCorvane::Send(TQwpSendKind Kind, const QString& Text)
{
    // Other kinds of sending are dropped without an answer.
    if (Kind != qskRemoteControl)
        return;
    HandleRequest(Text);
}

// Calls the owner's member function through a pointer, as the real link's events would, with a
// zero and an empty text as arguments. Without an owner nothing happens.
void TdmDemoCorvane::FireLinkEvent(TLinkEvent Handler)
{
    if (Handler && m_owner)
        (m_owner->*Handler)(0, QString());
}

void TdmDemoCorvane::RaiseConnected() { FireLinkEvent(&TdmNetWorkCorvaneBrisal::IPPortCorvaneBrisalConnected); }

void TdmDemoCorvane::RaiseDisconnected() { FireLinkEvent(&TdmNetWorkCorvaneBrisal::IPPortCorvaneBrisalDisconnected); }

// ------------------------------------------------------------------ requests

void TdmDemoCorvane::HandleRequest(const QString& Xml)
{
    // A real device answers from the network, never inside the sender's call:
    // nothing that goes wrong while answering may reach the sender.
    auto guarded = [this](const char* what, auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            qCWarning(lcDemo) << what << "of device" << IdCorvaneDDBB << "failed:" << e.what();
        } catch (...) {
            qCWarning(lcDemo) << what << "of device" << IdCorvaneDDBB << "failed";
        }
    };
    // The tests are independent, not a chain: a text that holds both an add for contacts and one
    // for profiles gets both answers. The two queries must equal the known text exactly, while the
    // others are found by a fragment.
    if (Xml == corvane::SystemQueryText())
        guarded("system reply", [this] { ReplySystem(); });
    if (Xml == corvane::ListInfoQueryText(queryIdListInfo))
        guarded("list_info reply", [this] { ReplyListInfo(); });
    if (Xml.contains(QLatin1String("<message type=\"call\">")))
        guarded("call", [this, &Xml] { SimulateCall(Xml); });
    if (Xml.contains(QLatin1String("<message type=\"RTPDummycall\">")))
        guarded("RTP dummy call", [this, &Xml] { SimulateRtpDummyCall(Xml); });
    if (Xml.contains(QStringLiteral("<add id=\"%1\">").arg(changeIdAddContacts)))
        guarded("added contacts", [this, &Xml] { SimulateAddContacts(Xml); });
    if (Xml.contains(QStringLiteral("<add id=\"%1\">").arg(changeIdAddProfiles)))
        guarded("added profiles", [this, &Xml] { SimulateAddProfiles(Xml); });
}

QString TdmDemoCorvane::SystemFileName() const
{
    for (const TDemoSite& site : DemoSites) {
        if (site.Model == Model && Host == QLatin1String(site.Host))
            return QString::fromLatin1(site.FileName);
    }
    // No site matched, so the model's general file is used. An unknown model gives an empty name,
    // which ReplySystem takes as no reply.
    switch (Model) {
    case modelBrisal: return QStringLiteral("Brisal.txt");
    case modelOstrand: return QStringLiteral("Ostrand.txt");
    case modelTalum: return QStringLiteral("Talum.txt");
    case modelVastrel: return QStringLiteral("Vastrel.txt");
    case modelNolk: return QStringLiteral("Nolk.txt");
    default: return {};
    }
}

QString TdmDemoCorvane::ListInfoFileName() const
{
    switch (Model) {
    case modelBrisal: return QStringLiteral("BrisalListInfo.txt");
    case modelOstrand: return QStringLiteral("OstrandListInfo.txt");
    case modelTalum: return QStringLiteral("TalumListInfo.txt");
    case modelVastrel: return QStringLiteral("VastrelListInfo.txt");
    case modelNolk: return QStringLiteral("NolkListInfo.txt");
    default: return {};
    }
}

void TdmDemoCorvane::ReplySystem()
{
    const QString file = SystemFileName();
    if (file.isEmpty())
        return;
    // The values fill the file's placeholders in order of appearance, so this list has to follow
    // the file: host, host, device id.
    ReplyFromFile(file, {Host, Host, GetDeviceId()});
}

void TdmDemoCorvane::ReplyListInfo()
{
    const QString file = ListInfoFileName();
    if (file.isEmpty())
        return;
    ReplyFromFile(file, {GetDeviceId()});
}

// Three outcomes: the stored id; for a row with an empty id, one made from its key; and the
// default id when there is no connection, no row or the query fails. The row flag is what
// separates the last two.
QString TdmDemoCorvane::GetDeviceId() const
{
    QString id;
    bool row = false;
    if (Connection) {
        try {
            QSqlQuery q = corvane::RunSql(Connection->DDBBAccess(),
                                          QStringLiteral("SELECT IdCorvaneDevice FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                                          {IdCorvaneDDBB});
            row = q.next();
            if (row)
                id = corvane::DbText(q.value(0));
        } catch (const std::exception& e) {
            qCWarning(lcDemo) << "device id of device" << IdCorvaneDDBB << "not read:" << e.what();
            id.clear();
        }
    }
    if (!id.isEmpty())
        return id;
    // A row without a device id (an imported one) gets an id of its own: the
    // id is how the program tells devices apart.
    if (row)
        return OwnDeviceId(IdCorvaneDDBB);
    return QString::fromLatin1(DefaultDeviceId);
}

// The prefix and the key as eight hexadecimal digits: 26 gives 02AB0000001A. The cast to unsigned
// keeps a negative key at eight digits, so -1 gives 02ABFFFFFFFF.
QString TdmDemoCorvane::OwnDeviceId(qint32 IdCorvaneDDBB)
{
    return QStringLiteral("02AB%1").arg(quint32(IdCorvaneDDBB), 8, 16, QLatin1Char('0')).toUpper();
}

void TdmDemoCorvane::SimulateCall(const QString& Xml)
{
    SimulateCallWith(Xml, QStringLiteral("MakeCallNotifyConnected.txt"));
}

void TdmDemoCorvane::SimulateRtpDummyCall(const QString& Xml)
{
    SimulateCallWith(Xml, QStringLiteral("MakeCallNotifyConnectedRTPNoSync.txt"));
}

// Both kinds of call differ only in the file used for setting up; hanging up is the same for both.
// The helpers' results are not tested, because they clear their output on failure: an unknown
// resource simply yields an empty line name.
void TdmDemoCorvane::SimulateCallWith(const QString& Xml, const QString& MakeFileName)
{
    QString resource;
    QString destination;
    QString line;
    ExtractElementText(Xml, QStringLiteral("resource"), resource);
    ExtractElementText(Xml, QStringLiteral("destination"), destination);
    MapChannelToLine(resource, line);
    // The set-up files take the line and then the destination, the hang-up file only the line.
    if (Xml.contains(QLatin1String("make")))
        NotifyFromFile(MakeFileName, {line, destination});
    else
        NotifyFromFile(QStringLiteral("MakeHangUpNotifyConnected.txt"), {line});
}

// Answers as a device that has stored the contacts: each gets a new object name, is rebuilt from
// the five fields set here and is sent back in one reply. An addition without contacts gets none.
void TdmDemoCorvane::SimulateAddContacts(const QString& Xml)
{
    QDomDocument document;
    QString error;
    if (!document.setContent(Xml, &error)) {
        qCWarning(lcDemo) << "added contacts of device" << IdCorvaneDDBB << "do not parse:" << error;
        return;
    }
    const QDomNode add = document.documentElement().firstChild();
    if (add.isNull())
        return;

    qint32 next = 0;
    if (!GetNextContactNumber(next))
        return;
    // GetNextContactNumber gives the highest number in use, not the next free one. With 3 and 7
    // stored it gives 7, and the new contacts become 8, 9 and so on.
    qint32 number = next + 1;

    TContactList contacts;
    for (QDomElement child = add.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        auto contact = std::make_unique<TContact>();
        const QDomElement configuration = child.firstChildElement(QStringLiteral("configuration"));
        // A child without a configuration stays an empty contact, but it is still added and uses
        // up a number.
        if (!configuration.isNull()) {
            contact->ObjectName = kContactPrefix + QString::number(number);
            contact->Name = ConfigText(configuration, QStringLiteral("name"));
            contact->Uri = ConfigText(configuration, QStringLiteral("uri"));
            contact->Phone1 = ConfigText(configuration, QStringLiteral("phone1"));
            contact->Phone2 = ConfigText(configuration, QStringLiteral("phone2"));
        }
        contacts.Add(std::move(contact));
        // Counting past the qint32 maximum would overflow, so the contacts after this one are left
        // out.
        if (number == std::numeric_limits<qint32>::max())
            break;
        ++number;
    }
    if (contacts.Count() == 0)
        return;

    QStringList objects;
    for (int i = 0; i < contacts.Count(); ++i)
        objects << contacts.At(i)->GetXml();
    ReplyFromFile(QStringLiteral("AddContacts.txt"), {objects.join(QLatin1String("\r\n"))});
}

// Unlike contacts, profiles are not rebuilt from known fields: each object element goes back as it
// came, with only its name attribute replaced, so settings this code knows nothing about are kept.
void TdmDemoCorvane::SimulateAddProfiles(const QString& Xml)
{
    QDomDocument document;
    QString error;
    if (!document.setContent(Xml, &error)) {
        qCWarning(lcDemo) << "added profiles of device" << IdCorvaneDDBB << "do not parse:" << error;
        return;
    }
    const QDomElement add = document.documentElement().firstChildElement();
    if (add.isNull())
        return;
    qint32 number = 0;
    if (!GetNextProfileNumber(number))
        return;
    QStringList objects;
    for (QDomElement child = add.firstChildElement(QStringLiteral("object")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("object"))) {
        // Tested before counting up, so number never passes the qint32 maximum; the objects
        // gathered so far are still answered.
        if (number == std::numeric_limits<qint32>::max())
            break;
        ++number;
        // Changes the parsed document itself, which is local to this call; the request text stays
        // as it was.
        child.setAttribute(QStringLiteral("name"), kProfilePrefix + QString::number(number));
        QString text;
        QTextStream out(&text);
        child.save(out, 2);
        objects << text.trimmed();
    }
    if (!objects.isEmpty())
        ReplyFromFile(QStringLiteral("AddProfiles.txt"), {objects.join(QLatin1String("\r\n"))});
}

bool TdmDemoCorvane::GetNextContactNumber(qint32& Number) const
{
    return GetNextObjectNumber(QStringLiteral("SELECT IdObject FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?"), kContactPrefix,
                               Number);
}

bool TdmDemoCorvane::GetNextProfileNumber(qint32& Number) const
{
    return GetNextObjectNumber(QStringLiteral("SELECT IdObj FROM PROFILES WHERE IdCorvaneDDBB = ?"), kProfilePrefix,
                               Number);
}

// Scans the device's object names for the highest number after Prefix. Sql must have one
// placeholder, for the device, and return the name in its first column. False means that no number
// can be trusted to be new, and the callers then send no answer.
bool TdmDemoCorvane::GetNextObjectNumber(const QString& Sql, const QString& Prefix, qint32& Number) const
{
    // The floor is 1, also without a connection or any stored object, so the first object added to
    // an empty book is number 2.
    Number = 1;
    if (!Connection)
        return true;
    try {
        QSqlQuery q = corvane::RunSql(Connection->DDBBAccess(), Sql, {IdCorvaneDDBB});
        while (q.next()) {
            const QString object = corvane::DbText(q.value(0));
            // Names of another form cannot clash with the new ones and do not count.
            if (!object.startsWith(Prefix))
                continue;
            qint32 value = 0;
            // A name with the prefix but no valid number, such as obj_contact_x, ends the search
            // rather than being skipped.
            if (!ParseNumber(object.mid(Prefix.size()), value)) {
                qCWarning(lcDemo) << "object" << object << "of device" << IdCorvaneDDBB
                                  << "has no number; the added objects get no answer";
                return false;
            }
            if (value > Number)
                Number = value;
        }
    } catch (const std::exception& e) {
        qCWarning(lcDemo) << "objects of device" << IdCorvaneDDBB << "not read:" << e.what();
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ answers

bool TdmDemoCorvane::FormatFile(const QString& FileName, const QStringList& Values, QString& Text) const
{
    QString format;
    // The file is kept in its raw form, with placeholders, so devices that share it can each fill
    // in their own values.
    if (!LoadDemoFileCached(Folder + FileName, format)) {
        qCWarning(lcDemo) << "demonstration file" << FileName << "cannot be read";
        return false;
    }
    if (!FormatDemoText(format, Values, Text)) {
        qCWarning(lcDemo) << "demonstration file" << FileName << "is not a valid format for its values";
        return false;
    }
    return true;
}

// For answers to a request. A file that cannot be read or filled in has been logged by FormatFile,
// and no message is sent.
void TdmDemoCorvane::ReplyFromFile(const QString& FileName, const QStringList& Values)
{
    QString text;
    if (!FormatFile(FileName, Values, text))
        return;
    TCorvaneMessage message;
    BuildMessage(text, message);
    if (ReplyHandler)
        ReplyHandler(message);
}

// For events that a device reports by itself, here a call set up or ended. The message is built as
// for a reply; the handler it goes to makes the difference.
void TdmDemoCorvane::NotifyFromFile(const QString& FileName, const QStringList& Values)
{
    QString text;
    if (!FormatFile(FileName, Values, text))
        return;
    TCorvaneMessage message;
    BuildMessage(text, message);
    if (NotificationHandler)
        NotificationHandler(message);
}

// Reset comes first, so nothing from an earlier use of Message remains. The message id is left
// empty.
void TdmDemoCorvane::BuildMessage(const QString& Body, TCorvaneMessage& Message)
{
    Message.Reset();
    Message.Kind = qmkReply;
    Message.ContentKind = qckTextXml;
    Message.MessageId.clear();
    Message.Body = Body;
    Message.BodyBytes = Body.toUtf8();
    // Counts bytes of the UTF-8 form, not characters: an accented letter is one character in Body
    // but two bytes here.
    Message.ContentLength = static_cast<qint32>(Message.BodyBytes.size());
}

// ------------------------------------------------------------------ helpers

bool TdmDemoCorvane::ExtractElementText(const QString& Xml, const QString& Name, QString& Text)
{
    Text.clear();
    const QString open = QLatin1Char('<') + Name + QLatin1Char('>');
    const QString close = QLatin1String("</") + Name + QLatin1Char('>');
    const qsizetype start = Xml.indexOf(open);
    const qsizetype end = Xml.indexOf(close);
    // Only a bare tag is found, without attributes, and only its first occurrence. False means
    // that a tag is missing; an element that is present but empty gives true and an empty text.
    if (start < 0 || end < 0)
        return false;
    const qsizetype from = start + open.size();
    // The request's values are XML-escaped; a device reads the characters they
    // stand for, so an escaped quote is dropped like a quote.
    QString raw = end > from ? Xml.mid(from, end - from) : QString();
    // Entities have to go before the character filter, which would drop the ampersand and
    // semicolon but keep the letters: a&quot;b becomes ab, not aquotb.
    for (const char* entity : {"&quot;", "&apos;", "&lt;", "&gt;", "&amp;"})
        raw.remove(QLatin1String(entity));
    for (QChar c : raw) {
        if (KeptChar(c))
            Text.append(c);
    }
    return true;
}

// dev_channel_2 becomes dev_aoip_1_2. Any other resource than the two channels clears Line and
// returns false.
bool TdmDemoCorvane::MapChannelToLine(const QString& Resource, QString& Line)
{
    Line.clear();
    if (Resource == QLatin1String("dev_channel_1"))
        Line = QStringLiteral("dev_aoip_1_1");
    else if (Resource == QLatin1String("dev_channel_2"))
        Line = QStringLiteral("dev_aoip_1_2");
    return !Line.isEmpty();
}

// A small printf: %s takes the next value and %% gives a percent sign, so "id %s, 5%%" with the
// value 7 becomes "id 7, 5%". Too few values or any other conversion fails, and Text may then hold
// the part done so far. Values left over are ignored.
bool TdmDemoCorvane::FormatDemoText(const QString& Format, const QStringList& Values, QString& Text)
{
    Text.clear();
    Text.reserve(Format.size());
    const QStringView format(Format);
    qsizetype next = 0;
    qsizetype from = 0;
    for (;;) {
        // The text between two conversions goes over in one piece: a reply is some 40 KiB.
        const qsizetype i = format.indexOf(u'%', from);
        if (i < 0) {
            Text.append(format.mid(from));
            return true;
        }
        Text.append(format.mid(from, i - from));
        // A percent sign at the very end has no conversion after it.
        if (i + 1 >= format.size())
            return false;
        const QChar conversion = format.at(i + 1);
        if (conversion == u'%') {
            Text.append(u'%');
        } else if (conversion == u's') {
            if (next >= Values.size())
                return false;
            Text.append(Values.at(next++));
        } else {
            return false;
        }
        // The search goes on in the format and not in the output, so a percent sign inside an
        // inserted value is never taken for a conversion.
        from = i + 2;
    }
}

// Gives every line a CR LF ending, whatever the file was saved with. A last line without an ending
// gets one too, so "a" and "a" with a line feed load alike, and an empty file gives an empty text
// and true.
bool TdmDemoCorvane::LoadDemoFile(const QString& Path, QString& Text)
{
    Text.clear();
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString content = QString::fromUtf8(file.readAll());
    // readAll returns its data without a sign of failure, so a read that broke off shows only in
    // the error state.
    if (file.error() != QFileDevice::NoError)
        return false;
    // CR LF must be the first alternative; otherwise each such ending would count as two and add
    // an empty line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = content.split(lineEnd);
    // A last line end closes the last line; it does not open another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        Text += line;
        Text += QLatin1String("\r\n");
    }
    return true;
}

namespace corvane {

// Must run before a link asks for its simulator. Installing a factory lets the link create one
// through the LinkSimulator interface, without knowing this class.
void RegisterDemoSimulator()
{
    SetLinkSimulatorFactory([](TdmNetWorkCorvaneBrisal* Owner, LinkMessageHandler DispatchNotification,
                               LinkMessageHandler DispatchReply, const QString& Host, int IdCorvaneDDBB,
                               TdmADOConnection* Connection) -> std::unique_ptr<LinkSimulator> {
        // Each call makes a new simulator, owned by whoever receives the pointer. The handlers are
        // moved in, as the factory has no further use for them.
        return std::make_unique<TdmDemoCorvane>(Owner, std::move(DispatchNotification), std::move(DispatchReply), Host,
                                                IdCorvaneDDBB, Connection);
    });
}

} // namespace corvane
