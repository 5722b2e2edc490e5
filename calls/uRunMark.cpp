/*
 * Draws one random 16-byte mark on first use and keeps it.
 */
#include "calls/uRunMark.h"

#include <QUuid>

namespace corvane {

const QByteArray& RunMark()
{
    static const QByteArray mark = QUuid::createUuid().toRfc4122();
    return mark;
}

} // namespace corvane
