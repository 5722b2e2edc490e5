#include "device/ui/uOpenOnce.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <utility>

namespace corvane::detail {

namespace {

// Runs its function once; shared by the ways a window reports its closing.
using TOnce = std::shared_ptr<std::function<void()>>;

void RunOnce(const TOnce& Once)
{
    if (!*Once)
        return;
    auto done = std::move(*Once);
    *Once = nullptr;
    done();
}

// Watches a window for its close. The close event may be refused: the window
// has gone when it is hidden right after it (Qt hides an accepted close before
// it frees the window). A window freed without a close (its owner going)
// reports nothing.
class TCloseWatch : public QObject {
public:
    TCloseWatch(QWidget* Window, QObject* Context, TOnce Once)
        : QObject(Window), m_window(Window), m_context(Context), m_once(std::move(Once))
    {
        Window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::Close:
            // A window hidden already (it hid itself before closing) is going.
            if (m_window && !m_window->isVisible()) {
                if (m_context)
                    RunOnce(m_once);
                break;
            }
            // An accepted close hides the window before this returns to the loop;
            // a refused one leaves nothing armed.
            m_closing = true;
            QTimer::singleShot(0, this, [this] { m_closing = false; });
            break;
        case QEvent::Show: m_closing = false; break;
        case QEvent::Hide:
            if (m_closing && m_context)
                RunOnce(m_once);
            break;
        default: break;
        }
        return false;
    }

private:
    QWidget* m_window;  // the parent: alive as long as this watch
    QPointer<QObject> m_context;
    TOnce m_once;
    bool m_closing = false;
};

// Asks once more for the activation of a window just shown, when the window
// system first shows it: an activation asked before it is mapped can be lost.
class TActivateWhenShown : public QObject {
public:
    explicit TActivateWhenShown(QWidget* Window) : QObject(Window), m_window(Window)
    {
        QWindow* handle = Window->windowHandle();
        if (handle && !handle->isExposed())
            handle->installEventFilter(this);
        else
            deleteLater();
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Expose && static_cast<QWindow*>(Watched)->isExposed()) {
            Watched->removeEventFilter(this);
            if (m_window->isVisible())
                m_window->activateWindow();
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window; // the parent
};

// Has the window active each time it shows, and gives the focus back to the
// opener each time it closes. A window closed through close() hands it over
// before it goes: a window manager that sees the focused window go picks a
// window of its own (and may do so after the focus was given back). A window
// that hides without a close event (a dialog's done()) gives it back once
// hidden. A refused close takes it back.
class TFocusBack : public QObject {
public:
    static void Watch(QWidget* Window, QWidget* Opener)
    {
        QObject* found = Window->findChild<QObject*>(Name(), Qt::FindDirectChildrenOnly);
        auto* watch = found ? static_cast<TFocusBack*>(found) : new TFocusBack(Window);
        watch->m_opener = Opener;
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::Close:
            if (m_opener && QApplication::activeWindow() == m_window) {
                m_handedOver = true;
                GiveFocusBack(m_opener, m_window);
                QTimer::singleShot(0, this, [this] {
                    if (m_handedOver && m_window->isVisible())
                        m_window->activateWindow();
                    m_handedOver = false;
                });
            }
            break;
        case QEvent::Hide:
            // Only the window the user was in: one hidden behind the user's back gives nothing.
            // A dialog gives it once it has finished (its opener is no longer blocked by it).
            if (!m_handedOver && (!QApplication::activeWindow() || QApplication::activeWindow() == m_window)) {
                if (qobject_cast<QDialog*>(m_window))
                    m_whenFinished = true;
                else
                    GiveFocusBack(m_opener, m_window);
            }
            m_handedOver = false;
            break;
        case QEvent::Show:
            m_whenFinished = false;
            new TActivateWhenShown(m_window);
            break;
        default: break;
        }
        return false;
    }

private:
    static QString Name() { return QStringLiteral("corvane_focus_back"); }
    explicit TFocusBack(QWidget* Window) : QObject(Window), m_window(Window)
    {
        setObjectName(Name());
        Window->installEventFilter(this);
        if (auto* dialog = qobject_cast<QDialog*>(Window))
            connect(dialog, &QDialog::finished, this, [this] {
                if (std::exchange(m_whenFinished, false))
                    GiveFocusBack(m_opener, m_window);
            });
    }

    QWidget* m_window; // the parent
    QPointer<QWidget> m_opener;
    bool m_handedOver = false;
    bool m_whenFinished = false;
};

} // namespace

void WhenClosed(QWidget* Window, QObject* Context, std::function<void()> Done)
{
    auto once = std::make_shared<std::function<void()>>(std::move(Done));
    // A dialog finishes (Esc, accept, reject, close); one that handles its close
    // itself may never reach done(): its close is watched as well.
    if (auto* dialog = qobject_cast<QDialog*>(Window))
        QObject::connect(dialog, &QDialog::finished, Context, [once](int) { RunOnce(once); });
    new TCloseWatch(Window, Context, once);
}

void SetCommandsEnabled(const QList<QPointer<QObject>>& Commands, bool Enabled)
{
    for (const QPointer<QObject>& command : Commands) {
        if (auto* w = qobject_cast<QWidget*>(command.data()))
            w->setEnabled(Enabled);
        else if (auto* a = qobject_cast<QAction*>(command.data()))
            a->setEnabled(Enabled);
    }
}

void Present(QWidget* Window, TOpenMode Mode)
{
    if (Mode == TOpenMode::Modal) {
        if (auto* dialog = qobject_cast<QDialog*>(Window)) {
            dialog->open();
            return;
        }
        Window->setWindowModality(Qt::WindowModal);
    }
    Window->show();
    Window->raise();
    Window->activateWindow();
    new TActivateWhenShown(Window);
}

void GiveFocusBack(QWidget* Opener, QWidget* Closing)
{
    QWidget* window = Opener ? Opener->window() : nullptr;
    if (!window || !window->isVisible())
        return;
    // A modal window opened meanwhile (the next question) keeps the focus.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window && modal != Closing)
        return;
    window->raise();
    window->activateWindow();
}

} // namespace corvane::detail

namespace corvane {

void GiveFocusBackOnClose(QWidget* Window, QObject* Opener)
{
    if (auto* opener = qobject_cast<QWidget*>(Opener); Window && opener)
        detail::TFocusBack::Watch(Window, opener);
}

} // namespace corvane
