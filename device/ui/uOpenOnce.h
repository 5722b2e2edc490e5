#pragma once
// One child window per opener. The opener keeps a QPointer to the window;
// OpenOnce builds the window when there is none (owned by the opener, so it
// stays above it), frees it when it closes, and disables the opener's
// commands (buttons or actions) until it has closed. While the window exists
// OpenOnce only brings it to the front.
//
//     OpenOnce(FInGain, this, {BInGainCH1, BInGainCH2},
//              [&] { return new TfmChannelInGain(this, 0, ch, Device); });
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace corvane {

enum class TOpenMode {
    Show,      // non-modal
    Modal,     // modal over its owner, without a loop of its own (QDialog::open)
};

namespace detail {
// Runs Done once, when Window has closed: QDialog::finished, or an accepted
// close. Done never runs once Context is gone, nor for a window freed unclosed.
void WhenClosed(QWidget* Window, QObject* Context, std::function<void()> Done);
void SetCommandsEnabled(const QList<QPointer<QObject>>& Commands, bool Enabled);
void Present(QWidget* Window, TOpenMode Mode);
// Activates Opener's window while it is shown and no modal window but Closing
// (the window that goes) is.
void GiveFocusBack(QWidget* Opener, QWidget* Closing = nullptr);
} // namespace detail

// Runs Done once, when Window has closed (a dialog's finished(), or an
// accepted close); never once Context is gone, nor for a window freed
// unclosed. For a window its opener holds without OpenOnce (a port's window,
// a docked list).
inline void WhenClosed(QWidget* Window, QObject* Context, std::function<void()> Done)
{
    detail::WhenClosed(Window, Context, std::move(Done));
}

// The one rule for where the focus goes when a window or box closes: each time
// Window closes while the user is in it, the keyboard focus goes back to the
// window of Opener (when Opener is a widget still shown, and no modal window
// opened meanwhile), not to whichever window the window system picks: the next
// key reaches the window that opened it. OpenOnce does it for every window it
// opens, MessageService for every box; a window opened otherwise (a picker, a
// dialog run by exec()) asks for it before it shows. Calling it again for the
// same window changes its opener.
void GiveFocusBackOnClose(QWidget* Window, QObject* Opener);

// Ref: the opener's reference. Opener: the context of the closing callback
// (normally the window that opens; it should be the new window's parent).
// Create: builds the window (none: nothing opens). Closed (may be empty) runs
// after the reference was cleared and the commands enabled again.
template <typename W>
W* OpenOnce(QPointer<W>& Ref, QObject* Opener, const QList<QObject*>& Commands, const std::function<W*()>& Create,
            TOpenMode Mode = TOpenMode::Show, std::function<void()> Closed = {})
{
    static_assert(std::is_base_of_v<QWidget, W>);
    if (Ref) {
        detail::Present(Ref.data(), TOpenMode::Show);
        return Ref.data();
    }
    W* window = Create ? Create() : nullptr;
    if (!window)
        return nullptr;
    Ref = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QList<QPointer<QObject>> commands;
    for (QObject* c : Commands) {
        if (c)
            commands << QPointer<QObject>(c);
    }
    detail::SetCommandsEnabled(commands, false);
    QPointer<W>* ref = &Ref;
    QPointer<W> opened(window);
    GiveFocusBackOnClose(window, Opener);
    detail::WhenClosed(window, Opener, [ref, opened, commands, Closed = std::move(Closed)] {
        // Another window may hold the reference by now (the opener opened again).
        if (ref->data() == opened.data())
            *ref = nullptr;
        detail::SetCommandsEnabled(commands, true);
        if (Closed)
            Closed();
    });
    detail::Present(window, Mode);
    return window;
}

} // namespace corvane
