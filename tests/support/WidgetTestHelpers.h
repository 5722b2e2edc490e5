#pragma once

#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTimer>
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

// Runs Action on the next modal window the program opens, once it is open.
inline void onNextModal(std::function<void(QWidget*)> Action)
{
    QTimer::singleShot(0, qApp, [Action] {
        if (QWidget* modal = QApplication::activeModalWidget())
            Action(modal);
        else
            onNextModal(Action);
    });
}
