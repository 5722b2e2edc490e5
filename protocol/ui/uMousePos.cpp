/*
 * Splits QCursor's global position into two ints for the caller.
 */
#include "protocol/ui/uMousePos.h"

#include <QCursor>

void GetMousePos(int& X, int& Y)
{
    const QPoint p = QCursor::pos();
    X = p.x();
    Y = p.y();
}
