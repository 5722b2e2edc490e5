/*
 * Works on raw text with plain substring searches, so a text need not be well-formed XML to be
 * read. A model number comes from product tokens, an equipment id from between its tags. Cutting
 * the id out checks nothing, so the result still has to pass IsAcceptedEquipmentId.
 */
#include "device/uRemoteIdentity.h"

#include "protocol/uCorvaneBrisalConstUtils.h"

namespace corvane {

TCorvaneModel ModelFromText(const QString& Text)
{
    static const struct {
        const char* token;
        TCorvaneModel model;
    } tokens[] = {{"CORVANE_BRISAL", 1}, {"CORVANE_OSTRAND", 2}, {"CORVANE_TALUM", 3}, {"CORVANE_VASTREL", 4},
                  {"CORVANE_NOLK", 5},   {"CORVANE_TALUM2", 6},  {"CORVANE_TALUM3", 7}, {"CORVANE_MORVIK", 8}};
    TCorvaneModel result = 0;
    // No stop at the first hit: "CORVANE_TALUM2" first matches entry 3, then entry 6 replaces it,
    // so longer tokens must stay behind their prefixes.
    for (const auto& t : tokens) {
        if (Text.contains(QLatin1String(t.token), Qt::CaseSensitive))
            result = t.model;
    }
    return result;
}

bool IsAcceptedEquipmentId(const QString& EquipmentId)
{
    if (EquipmentId.isEmpty() || EquipmentId.size() > kMaxEquipmentIdLength)
        return false;
    for (QChar c : EquipmentId) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return ClassifyEquipmentId(EquipmentId) == 2;
}

QString EquipmentIdFromText(const QString& Text)
{
    static const QLatin1String open("<equipment_id>");
    static const QLatin1String close("</equipment_id>");
    const qsizetype start = Text.indexOf(open);
    if (start < 0)
        return QString();
    const qsizetype from = start + open.size();
    const qsizetype end = Text.indexOf(close, from);
    if (end < 0)
        return QString();
    return Text.mid(from, end - from);
}

} // namespace corvane
