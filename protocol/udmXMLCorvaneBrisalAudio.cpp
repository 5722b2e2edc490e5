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
        if (!CodingNode.hasLocalName("coding_format") || !CodingNode.hasAttribute("name"))
            return;
        const QString format = CodingNode.attribute("name");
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
        if (display.isSingleText())
            displayName = display.singleText();

        auto append = [&](const QString& mode, qint32 samplerate, qint32 bitrate, qint32 samplebits, const QString& entryLaw) {
            auto coding = std::make_unique<TAudioFormats>();
            coding->format = format;
            coding->display_name = displayName;
            coding->mode = mode;
            coding->samplerate = samplerate;
            coding->bitrate = bitrate;
            coding->samplebits = samplebits;
            coding->law = entryLaw;
            List->Add(std::move(coding));
        };

        for (XmlNode m = information.firstChild(); !m.isNull(); m = m.nextSibling()) {
            if (!m.hasLocalName("mode"))
                continue;
            const QString mode = m.requiredAttribute("value");
            for (XmlNode s = m.firstChild(); !s.isNull(); s = s.nextSibling()) {
                if (!s.hasLocalName("samplerate"))
                    continue;
                const qint32 samplerate = requiredNumber(s);
                for (XmlNode b = s.firstChild(); !b.isNull(); b = b.nextSibling()) {
                    if (b.hasLocalName("bitrate")) {
                        const qint32 bitrate = requiredNumber(b);
                        if (!b.hasChildNodes()) {
                            // Carries the last law read in this coding format.
                            append(mode, samplerate, bitrate, -1, law);
                            continue;
                        }
                        for (XmlNode l = b.firstChild(); !l.isNull(); l = l.nextSibling()) {
                            if (!l.hasLocalName("law"))
                                continue;
                            law = l.requiredAttribute("value");
                            append(mode, samplerate, bitrate, -1, law);
                        }
                    } else if (b.hasLocalName("samplebits")) {
                        const qint32 samplebits = requiredNumber(b);
                        if (!b.hasChildNodes())
                            append(mode, samplerate, -1, samplebits, QString());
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
    ReadText(block, "format", Format->format);
    ReadText(block, "display_name", Format->display_name);
    ReadText(block, "mode", Format->mode);
    ReadNumber(block, "samplerate", Format->samplerate);
    ReadNumber(block, "bitrate", Format->bitrate);
    ReadText(block, "law", Format->law);
    ReadNumber(block, "samplebits", Format->samplebits);
}
