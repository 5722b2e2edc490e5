#pragma once
// Small pieces every window shares: plain-text labels for device and database
// texts, the colour number the settings and the database keep, placing popups
// and dialogs on the right screen, and pictures drawn for the screen's pixels.
#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QObject;
class QWidget;

namespace corvane {

// A device's or the database's text is shown as it stands: never read as markup.
void SetPlainText(QLabel* Label, const QString& Text);
QLabel* PlainLabel(const QString& Text, QWidget* Parent, const QString& Name = {});
// A widget's text in Colour; the rest of its palette stays.
void SetTextColour(QWidget* Widget, const QColor& Colour);

// The colour number of the settings and the database: 0x00BBGGRR.
QColor ColourFromBgr(int Value);
int BgrFromColour(const QColor& Colour);

// Top-left of a window of Size wanted at Wanted, moved inside Area. A window
// larger than Area keeps Area's top-left edge (its title bar stays reachable).
QPoint PlaceWithin(const QRect& Area, const QSize& Size, QPoint Wanted);
// The available geometry of the screen under Point (the primary screen's when none is).
QRect AvailableAreaAt(const QPoint& Point);
// Moves Window to Wanted, kept inside the available area of the screen under Anchor.
void PlaceOnScreenAt(QWidget* Window, const QPoint& Anchor, const QPoint& Wanted);
// Centres Window over Owner on Owner's screen, or on the screen under the cursor without one.
void CentreOnOwnerScreen(QWidget* Window, const QWidget* Owner);
// Centres Window over its parent's window the first time it is shown; later
// showings leave it where the user put it.
void CentreOverOwnerOnFirstShow(QWidget* Window);

// A window the program opens over another: of the dialog kind, the only kind
// the X11 window system keeps above the window it is transient for (a plain
// Qt::Window with a parent falls behind it at the first click on it).
inline constexpr Qt::WindowFlags kOverOpenerWindow =
    Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
// A window without a parent (its owner frees it) made transient for the
// window of Opener's nearest widget ancestor, so it stays above it.
void KeepAboveOpener(QWidget* Window, const QObject* Opener);

// The device-pixel ratio of the screen Widget shows on; without one, the highest ratio of the screens.
qreal ScreenRatio(const QWidget* Widget = nullptr);
// A pixmap of Size logical pixels backed by Size x Ratio device pixels, filled with Fill.
QPixmap ScreenPixmap(const QSize& Size, qreal Ratio, const QColor& Fill = Qt::transparent);

} // namespace corvane
