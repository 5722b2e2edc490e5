// Capability trees of the call interfaces and single coding blocks.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include "protocol/uCorvaneBrisalClassesAudio.h"

#include <memory>

using corvane::XmlNode;
using namespace corvane::xmlread;

namespace {
// The `value` attribute as a number; raises when it is missing or no number.
qint32 requiredNumber(XmlNode node)
{
    const char* value = node.attributeUtf8("value");
    if (!value)
        node.requiredAttribute("value");  // raises
    return corvane::XmlUtf8ToNumber(value);
}

// The texts of the capability trees (format, display name, mode and law) are a
// few, repeated over the interfaces and over every reply of every device: each
// is made once and shared by the codings that carry it, so that a list read
// again finds its codings holding the very same texts.
class RecentTexts {
public:
    const QString& text(int kind, const char* utf8)
    {
        Ring& ring = m_rings[kind];
        for (QString& held : ring.texts) {
            if (corvane::xmlread::HoldsAsciiText(held, utf8))
                return held;
        }
        QString& slot = ring.texts[ring.next];
        ring.next = (ring.next + 1) % kSlots;
        slot = QString::fromUtf8(utf8);
        return slot;
    }

private:
    static constexpr int kSlots = 16;
    struct Ring {
        QString texts[kSlots];
        int next = 0;
    };
    Ring m_rings[4];
};

RecentTexts& codingTexts()
{
    static thread_local RecentTexts texts;
    return texts;
}
} // namespace

void TdmXMLCorvaneBrisal::ReadAudioFormats(XmlNode FormatsNode, TAudioFormatsList* List, bool AddAutosync)
{
    List->Clear();
    if (AddAutosync)
        List->AddAutosync();
    for (XmlNode c = FormatsNode.firstChild(); !c.isNull(); c = c.nextSibling())
        ReadCodingFormat(c, List);
}

void TdmXMLCorvaneBrisal::ReadCodingFormat(XmlNode CodingNode, TAudioFormatsList* List)
{
    try {
        const char* name = CodingNode.hasLocalName("coding_format") ? CodingNode.attributeUtf8("name") : nullptr;
        if (!name)
            return;
        // The same few format, mode and law texts come again and again: each is
        // made once and shared by the codings that carry it.
        RecentTexts& texts = codingTexts();
        const QString format = texts.text(0, name);
        if (format == QLatin1String("format_aac_lc"))
            List->HasAacLc = true;
        QString displayName;
        QString law;
        const XmlNode information = CodingNode.firstChildElement("information");
        if (information.isNull())
            return;
        const XmlNode display = information.firstChildElement("display_name");
        if (display.isNull())
            return;
        if (const char* text = display.singleTextUtf8())
            displayName = texts.text(1, text);

        for (XmlNode m = information.firstChild(); !m.isNull(); m = m.nextSibling()) {
            if (!m.hasLocalName("mode"))
                continue;
            const char* modeText = m.attributeUtf8("value");
            if (!modeText)
                m.requiredAttribute("value");  // raises
            const QString mode = texts.text(2, modeText);
            for (XmlNode s = m.firstChild(); !s.isNull(); s = s.nextSibling()) {
                if (!s.hasLocalName("samplerate"))
                    continue;
                const qint32 samplerate = requiredNumber(s);
                for (XmlNode b = s.firstChild(); !b.isNull(); b = b.nextSibling()) {
                    if (b.hasLocalName("bitrate")) {
                        const qint32 bitrate = requiredNumber(b);
                        if (!b.hasChildNodes()) {
                            // Carries the last law read in this coding format.
                            List->AddCoding(format, displayName, mode, samplerate, bitrate, -1, law);
                            continue;
                        }
                        for (XmlNode l = b.firstChild(); !l.isNull(); l = l.nextSibling()) {
                            if (!l.hasLocalName("law"))
                                continue;
                            const char* lawText = l.attributeUtf8("value");
                            if (!lawText)
                                l.requiredAttribute("value");  // raises
                            law = texts.text(3, lawText);
                            List->AddCoding(format, displayName, mode, samplerate, bitrate, -1, law);
                        }
                    } else if (b.hasLocalName("samplebits")) {
                        const qint32 samplebits = requiredNumber(b);
                        if (!b.hasChildNodes())
                            List->AddCoding(format, displayName, mode, samplerate, -1, samplebits, QString());
                    }
                }
            }
        }
    } catch (...) {
        // The entries appended before the error stay; the next coding format is read normally.
    }
}

void TdmXMLCorvaneBrisal::ReadAudioFormat(XmlNode FormatNode, TAudioFormats* Format)
{
    const corvane::XmlBlock block(FormatNode);
    // The same few texts as in the capability trees: shared with them.
    auto readShared = [&](const char* name, int kind, QString& field) {
        if (const char* text = ValueUtf8(block, name)) {
            if (!HoldsAsciiText(field, text))
                field = codingTexts().text(kind, text);
        }
    };
    readShared("format", 0, Format->format);
    readShared("display_name", 1, Format->display_name);
    readShared("mode", 2, Format->mode);
    ReadNumber(block, "samplerate", Format->samplerate);
    ReadNumber(block, "bitrate", Format->bitrate);
    readShared("law", 3, Format->law);
    ReadNumber(block, "samplebits", Format->samplebits);
}
