#pragma once
// Where a panel's child window stands against the main window. The offscreen
// platform stacks nothing itself: what keeps a window above another on a real
// desktop is the window system's transient-for link, so that link is checked.
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/ui/uWindowKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace corvane::test {

// Whether the X11 window system hears a window's transient-for link: Qt
// writes it only for these kinds; a plain Qt::Window keeps its link inside Qt
// and falls behind its opener at the first click on it.
inline bool KeptAboveItsTransientParent(const QWindow* Window)
{
    switch (Window->type()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::SplashScreen:
    case Qt::ToolTip:
    case Qt::Drawer:
    case Qt::Popup: return true;
    default: return false;
    }
}

// Window is shown and kept above Main: Main is among the windows it is
// transient for (directly, or through its opener's window), each link of a
// kind the window system keeps above its parent.
inline bool SitsAbove(const QWidget* Window, const QWidget* Main)
{
    if (!Window || !Main || !Window->isVisible() || !Main->windowHandle())
        return false;
    for (const QWindow* w = Window->windowHandle(); w; w = w->transientParent()) {
        if (!KeptAboveItsTransientParent(w))
            return false;
        if (w->transientParent() == Main->windowHandle())
            return true;
    }
    return false;
}

// Where a window centred over Owner stands: its centre on Owner's, kept on Owner's screen.
inline QPoint CentredOver(const QWidget* Window, const QWidget* Owner)
{
    QRect frame(QPoint(), Window->frameGeometry().size().expandedTo(Window->size()));
    frame.moveCenter(Owner->frameGeometry().center());
    return PlaceWithin(AvailableAreaAt(Owner->frameGeometry().center()), frame.size(), frame.topLeft());
}

// A button of a panel by name ("BVu" is "bvu" on some families); none when absent.
inline QAbstractButton* PanelButton(TfmCorvaneVisual& Panel, const char* Name)
{
    Panel.EnsureForm();
    if (!Panel.MainPanel)
        return nullptr;
    for (QAbstractButton* b : Panel.MainPanel->findChildren<QAbstractButton*>()) {
        if (b->objectName().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

// A click on the main window's client area, which makes it the active window.
inline void ClickOnMainWindow(QWidget& Main)
{
    Main.activateWindow();
    QTest::mouseClick(&Main, Qt::LeftButton, {}, QPoint(Main.width() / 2, Main.height() - 5));
    QTest::qWaitFor([&] { return QApplication::activeWindow() == &Main; }, 2000);
}

} // namespace corvane::test
