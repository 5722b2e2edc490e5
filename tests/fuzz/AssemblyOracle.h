#pragma once
// The oracle of the message-assembly fuzz target, shared with the regression
// test of its inputs: a stream cut as it arrives in pieces must give the same
// messages as the whole stream cut at once, up to a broken stream, after which
// the link closes the connection and nothing more is read.
#include "device/udmNetWorkCorvaneBrisal.h"

#include <QByteArray>
#include <QList>

#include <cstdlib>

namespace corvane::test {

struct CutSummary {
    QList<QByteArray> parts;
    QByteArray rest;
};

inline CutSummary CutAll(const QByteArray& stream, int piece)
{
    QwpMessageCutter cutter;
    CutSummary out;
    QByteArray buffer;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        buffer += stream.mid(at, piece);
        for (;;) {
            TCorvaneMessage m;
            const auto r = cutter.Cut(buffer, m);
            if (r == QwpMessageCutter::Result::Broken) {
                // The link closes the connection here: what follows is never read.
                out.parts << QByteArray("<broken>");
                return out;
            }
            if (r != QwpMessageCutter::Result::Complete)
                break;
            out.parts << QByteArray::number(m.Kind) + '|' + m.MessageId.toUtf8() + '|'
                    + QByteArray::number(m.ContentKind) + '|' + QByteArray::number(m.ContentLength) + '|' + m.BodyBytes;
        }
        if (buffer.size() > kMaxReceiveBuffer + piece)
            std::abort();
    }
    out.rest = buffer;
    return out;
}

// The piece size of a fuzz input (its first byte); the stream follows its first two bytes.
inline int PieceOf(const QByteArray& input) { return 1 + quint8(input.at(0)) % 97; }
inline QByteArray StreamOf(const QByteArray& input) { return input.mid(2); }

// Cutting the input's stream in its pieces agrees with cutting it whole.
inline bool SplitAgreesWithWhole(const QByteArray& input)
{
    if (input.size() < 2)
        return true;
    const QByteArray stream = StreamOf(input);
    const CutSummary whole = CutAll(stream, int(qMax<qsizetype>(1, stream.size())));
    const CutSummary split = CutAll(stream, PieceOf(input));
    return whole.parts == split.parts && whole.rest == split.rest;
}

} // namespace corvane::test
