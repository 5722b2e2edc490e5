#pragma once
// Shared by the model tests: an expected message written line by line.
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace corvane::test {

// The lines joined by CR LF, none after the last, as the writers join them.
inline QString Lines(std::initializer_list<const char*> lines)
{
    QStringList l;
    for (const char* s : lines)
        l << QString::fromUtf8(s);
    return l.join(QStringLiteral("\r\n"));
}

} // namespace corvane::test
