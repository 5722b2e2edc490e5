#pragma once
// Shared by the reader tests: fixture bodies and a recorder of fired events.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace corvane::test {

inline QByteArray ReadFixture(const QString& name)
{
    QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace corvane::test
