#include "device/ui/uOpenOnce.h"

#include <QAction>
#include <QEvent>
#include <QTimer>

#include <memory>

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
}

void GiveFocusBack(QWidget* Opener)
{
    QWidget* window = Opener ? Opener->window() : nullptr;
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

} // namespace corvane::detail

namespace corvane {

void GiveFocusBackOnClose(QWidget* Window, QObject* Opener)
{
    const QPointer<QWidget> opener(qobject_cast<QWidget*>(Opener));
    if (opener)
        detail::WhenClosed(Window, Opener, [opener] { detail::GiveFocusBack(opener); });
}

} // namespace corvane
