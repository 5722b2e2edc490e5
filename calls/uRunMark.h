#pragma once
// The mark of this run of the program in the drags it makes: a drop reads
// only payloads that carry it, so a drag made by another program (or an
// earlier run of this one) under the same type is never taken.
#include <QByteArray>

namespace corvane {
const QByteArray& RunMark();
} // namespace corvane
