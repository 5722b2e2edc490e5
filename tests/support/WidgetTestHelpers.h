#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

// Small steps many window tests share; one definition each.

// Windows closed with WA_DeleteOnClose or freed with deleteLater go now.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A picture in one comparable format.
inline QImage Image(const QPixmap& p)
{
    return p.isNull() ? QImage() : p.toImage().convertToFormat(QImage::Format_ARGB32);
}

// A left click in the middle of a control, as a user gives it.
inline void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}
