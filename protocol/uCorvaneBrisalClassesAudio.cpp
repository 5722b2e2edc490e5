/*
 * Holds audio codings in lists that own them, and turns a coding into XML lines or a short text
 * for display. The format token decides which number fields GetXml and DisplayText use.
 * TAudioFormatsList recycles its objects: Clear moves the codings into FSpare, and AddCoding takes
 * them back in order, with FSpareNext marking the next one to take. The AoIP classes tie such a
 * list to an Id for lookup. Pointers handed out by the lists are borrowed, the lists stay the
 * owners.
 */
#include "protocol/uCorvaneBrisalClassesAudio.h"

#include "protocol/uItemXmlWriter.h"

namespace corvane {

QString XmlValueLine(int indent, const QString& tag, const QString& value)
{
    return itemxml::ValueLine(indent, tag, value);
}

// Written as plain decimal digits, so a field still at its unset value goes out as "-1".
QString XmlValueLine(int indent, const QString& tag, qint32 value)
{
    return XmlValueLine(indent, tag, QString::number(value));
}

QString JoinXmlLines(const QStringList& lines)
{
    return itemxml::Join(lines);
}

} // namespace corvane

using corvane::XmlValueLine;

// Only the fields that Reset covers are set here; format and Backup get their start values from
// the class definition.
TAudioFormats::TAudioFormats()
{
    Reset();
}

void TAudioFormats::Reset()
{
    display_name.clear();
    mode.clear();
    samplerate = -1;
    bitrate = -1;
    samplebits = -1;
    AutoSync.clear();
    law.clear();
}

// PCM is described by samplebits and carries no bitrate. G.711 needs bitrate and law, and other
// tokens, an empty one included, get the bitrate alone. The display name and AutoSync are not
// written.
QString TAudioFormats::GetXml() const
{
    // The backup flag changes nothing but the element name, which the closing tag has to repeat.
    const QString element = Backup ? QStringLiteral("backup_audio_format") : QStringLiteral("audio_format");
    QStringList lines;
    lines << QStringLiteral("    <") + element + u'>';
    lines << XmlValueLine(6, QStringLiteral("format"), format);
    lines << XmlValueLine(6, QStringLiteral("mode"), mode);
    lines << XmlValueLine(6, QStringLiteral("samplerate"), samplerate);
    if (format == u"format_pcm") {
        lines << XmlValueLine(6, QStringLiteral("samplebits"), samplebits);
    } else if (format == u"format_g711") {
        lines << XmlValueLine(6, QStringLiteral("bitrate"), bitrate);
        lines << XmlValueLine(6, QStringLiteral("law"), law);
    } else {
        lines << XmlValueLine(6, QStringLiteral("bitrate"), bitrate);
    }
    lines << QStringLiteral("    </") + element + u'>';
    return corvane::JoinXmlLines(lines);
}

QString TAudioFormats::DisplayText() const
{
    // Integer division drops the remainder: 44100 gives "44KHz", and an unset -1 gives "0KHz".
    const QString khz = QString::number(samplerate / 1000) + QStringLiteral("KHz");
    const QString kbps = QString::number(bitrate / 1000) + QStringLiteral("Kbps");
    QString text;
    if (format == u"format_pcm")
        text = display_name + u' ' + QString::number(samplebits) + QStringLiteral("\r\n") + khz + u' ' + mode;
    else if (format == u"format_g711")
        text = display_name + u' ' + kbps + QStringLiteral("\r\n") + khz + u' ' + mode + u' ' + law;
    else if (display_name != u"AUTOSYNC")
        text = display_name + u' ' + kbps + QStringLiteral("\r\n") + khz + u' ' + mode;
    else
        text = display_name;
    // Done on the finished text, so the word is shortened wherever it came from, the name or the
    // mode. The match is case-sensitive.
    text.replace(QStringLiteral("MUSIC"), QStringLiteral("M."));
    return text;
}

TAudioFormats* TAudioFormatsList::Add(std::unique_ptr<TAudioFormats> coding)
{
    if (!coding)
        return nullptr;
    FItems.push_back(std::move(coding));
    return FItems.back().get();
}

void TAudioFormatsList::Clear()
{
    // The codings just cleared are kept in their order, ahead of those kept
    // before and not used again since (a reset that leaves the autosync entry
    // alone, then the reading's own clear, still find the whole list).
    FSpare.erase(FSpare.begin(), FSpare.begin() + static_cast<std::ptrdiff_t>(FSpareNext));
    // Example: FSpare holds A, B, C and AddCoding has taken A back, so FSpareNext is 1 and the
    // first slot is null. The erase drops that slot, the insert puts A in front again, and the
    // order is A, B, C as before.
    FSpare.insert(FSpare.begin(), std::make_move_iterator(FItems.begin()), std::make_move_iterator(FItems.end()));
    FSpareNext = 0;
    // The moves left null pointers behind; they must go, as Contains and GetItem's callers
    // dereference entries unchecked.
    FItems.clear();
}

namespace {
template <typename T>
inline void assignIfOther(T& field, const T& value)
{
    if (!(field == value))
        field = value;
}
// Qt compares a null text equal to an empty one, so nullness has to be tested before the contents.
// Two texts that share one buffer and length are known equal without comparing characters.
inline void assignIfOther(QString& field, const QString& value)
{
    // Equal texts keep their own storage; a null text is no empty one.
    if (field.isNull() != value.isNull())
        field = value;
    else if (!(field.constData() == value.constData() && field.size() == value.size()) && field != value)
        field = value;
}
} // namespace

// A reused coding still carries its former values, so a field added to TAudioFormats must be set
// here too, or old data would show up in the new entry.
TAudioFormats* TAudioFormatsList::AddCoding(const QString& format, const QString& displayName, const QString& mode,
                                            qint32 samplerate, qint32 bitrate, qint32 samplebits, const QString& law)
{
    std::unique_ptr<TAudioFormats> coding;
    if (FSpareNext < FSpare.size())
        coding = std::move(FSpare[FSpareNext++]);
    else
        coding = std::make_unique<TAudioFormats>();
    TAudioFormats& c = *coding;
    assignIfOther(c.format, format);
    c.Backup = false;
    assignIfOther(c.display_name, displayName);
    assignIfOther(c.mode, mode);
    c.samplerate = samplerate;
    c.bitrate = bitrate;
    c.samplebits = samplebits;
    // A fresh coding has a null AutoSync, so a reused one is brought back to null and not merely
    // to empty.
    if (!c.AutoSync.isNull())
        c.AutoSync = QString();
    assignIfOther(c.law, law);
    return Add(std::move(coding));
}

// Uses samplerate 0 and samplebits 0 but bitrate -1. Contains compares these numbers too, so an
// autosync coding built with other values does not match this one.
TAudioFormats* TAudioFormatsList::AddAutosync()
{
    return AddCoding(QStringLiteral("format_autosync"), QStringLiteral("AUTOSYNC"), QString(), 0, -1, 0, QString());
}

TAudioFormats* TAudioFormatsList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

// Backup is left out of the comparison: a coding that differs only in that flag counts as present.
bool TAudioFormatsList::Contains(const TAudioFormats& coding) const
{
    for (const auto& item : FItems) {
        if (item->format == coding.format && item->display_name == coding.display_name && item->mode == coding.mode
            && item->samplerate == coding.samplerate && item->bitrate == coding.bitrate
            && item->samplebits == coding.samplebits && item->AutoSync == coding.AutoSync && item->law == coding.law)
            return true;
    }
    return false;
}

// A copy starts as a main coding even when it was taken from a backup one; the other fields,
// AutoSync included, are carried over.
std::unique_ptr<TAudioFormats> TAudioFormatsList::CreateCopy(const TAudioFormats& coding)
{
    auto copy = std::make_unique<TAudioFormats>(coding);
    copy->Backup = false;
    return copy;
}

// Appends to what the destination already holds, without a check for duplicates, and leaves its
// HasAacLc alone.
void TAudioFormatsList::CopyFormats(const TAudioFormatsList& source, TAudioFormatsList& destination)
{
    // Count taken first: copying a list into itself must not run forever.
    const int count = source.Count();
    // Goes by index because Add may move the vector's storage when both lists are the same, which
    // would invalidate iterators.
    for (int i = 0; i < count; ++i)
        destination.Add(CreateCopy(*source.GetItem(i)));
}

void TAudioFormatsAOIPSupported::Reset()
{
    Id = -1;
    // The codings are set aside within Formats for reuse, and its HasAacLc keeps its value.
    Formats.Clear();
}

// The entry lives on the heap, so the returned pointer stays valid while the list grows, until
// Clear.
TAudioFormatsAOIPSupported* TAudioFormatsAOIPSupportedList::Add(std::unique_ptr<TAudioFormatsAOIPSupported> entry)
{
    if (!entry)
        return nullptr;
    FItems.push_back(std::move(entry));
    return FItems.back().get();
}

// Ids are not checked for duplicates on adding; the first entry added with the id wins.
TAudioFormatsAOIPSupported* TAudioFormatsAOIPSupportedList::FindById(qint32 id) const
{
    for (const auto& item : FItems)
        if (item->Id == id)
            return item.get();
    return nullptr;
}

TAudioFormatsAOIPSupported* TAudioFormatsAOIPSupportedList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

void TAudioFormatsAOIPSupportedList::Clear()
{
    // Destroys the entries together with the codings they set aside, so pointers got from Add,
    // FindById or GetItem end here.
    FItems.clear();
}
