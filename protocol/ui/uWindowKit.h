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

// The device-pixel ratio of the screen Widget shows on; without one, the highest ratio of the screens.
qreal ScreenRatio(const QWidget* Widget = nullptr);
// A pixmap of Size logical pixels backed by Size x Ratio device pixels, filled with Fill.
QPixmap ScreenPixmap(const QSize& Size, qreal Ratio, const QColor& Fill = Qt::transparent);

} // namespace corvane
