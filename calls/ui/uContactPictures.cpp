/*
 * Draws its two pictures with QPainter at run time and loads no image files.
 * ContactInterfacePicture turns an interface id into a colour and a one or two person look through
 * LookOf, has DrawPerson paint the figures, and keeps the result in a cache shared by all calls.
 * CsvExamplePicture works differently: it measures its sample cells first, sizes the pixmap from
 * those widths, then paints headings, text and grid lines in that order, anew on each call.
 */
#include "calls/ui/uContactPictures.h"

#include "protocol/ui/uWindowKit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace corvane::books {

namespace {

struct TKindLook {
    QColor Fill;
    bool Double = false; // a second person behind: the 128k and proxy forms of a kind
};

// Ids 2 and 5 reuse the fill of 1 and 4 and differ from them only by the second figure. Entries
// that give just a colour leave Double at its default of false.
TKindLook LookOf(int InterfaceId)
{
    switch (InterfaceId) {
    case 1: return {QColor(40, 150, 70)};
    case 2: return {QColor(40, 150, 70), true};
    case 3: return {QColor(40, 110, 200)};
    case 4: return {QColor(230, 130, 20)};
    case 5: return {QColor(230, 130, 20), true};
    case 6: return {QColor(150, 60, 180)};
    default: return {QColor(150, 150, 150)};
    }
}

// Head and shoulders standing on the bottom edge, centred at X.
void DrawPerson(QPainter& p, qreal X, qreal Scale, const QColor& Fill)
{
    p.setPen(QPen(Fill.darker(150), 0.8));
    p.setBrush(Fill);
    p.drawEllipse(QPointF(X, 5.0 * Scale), 3.0 * Scale, 3.0 * Scale);
    QPainterPath body;
    // The base stays at 15.5 whatever the Scale, so a smaller figure still stands on the same
    // ground line. At X 8 and Scale 1 the shoulders run from 2.5 to 13.5, inside the 16 wide icon.
    body.moveTo(X - 5.5 * Scale, 15.5);
    body.cubicTo(X - 5.5 * Scale, 9.0 * Scale, X + 5.5 * Scale, 9.0 * Scale, X + 5.5 * Scale, 15.5);
    body.closeSubpath();
    p.drawPath(body);
}

} // namespace

QPixmap ContactInterfacePicture(int InterfaceId)
{
    // Unknown ids are folded to 0 before the cache key is built, so they share one entry and the
    // map holds at most seven pictures per screen ratio.
    if (InterfaceId < 0 || InterfaceId > 6)
        InterfaceId = 0;
    const qreal ratio = ScreenRatio();
    // Rows ask for their icon on every paint: each is drawn once per ratio.
    static std::map<std::pair<int, qreal>, QPixmap> drawn;
    const auto key = std::make_pair(InterfaceId, ratio);
    if (const auto found = drawn.find(key); found != drawn.end())
        return found->second;
    QPixmap pm = ScreenPixmap(QSize(16, 16), ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const TKindLook look = LookOf(InterfaceId);
    // The rear figure is painted first so that the front one covers part of it. It is lighter and
    // smaller, spanning about 6.3 to 15.7, while the front one moves from 8.0 to 6.5 and spans 1
    // to 12.
    if (look.Double)
        DrawPerson(p, 11.0, 0.85, look.Fill.lighter(140));
    DrawPerson(p, look.Double ? 6.5 : 8.0, 1.0, look.Fill);
    // Painting ends before the pixmap is copied into the cache, so the copy is of a finished
    // picture and can share its data.
    p.end();
    drawn.emplace(key, pm);
    return pm;
}

QPixmap CsvExamplePicture()
{
    const std::array<std::array<const char*, 6>, 3> cells = {{
        {"Description", "Phone 1", "Phone 2", "URI", "Interface", "..."},
        {"Studio North", "935550101", "", "", "ISDN 64 Kb", ""},
        {"Van 2", "", "", "10.0.0.7:5004", "RTP", ""},
    }};
    QFont font = QGuiApplication::font();
    // pointSizeF() is -1 for a font whose size was set in pixels; 8 points are used then, since
    // scaling -1 would give no valid size.
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.9 : 8);
    const QFontMetrics fm(font);
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetrics boldFm(boldFont);
    const int pad = 6;
    const int rowHeight = std::max(fm.height(), boldFm.height()) + 6;
    const int headWidth = fm.horizontalAdvance(QStringLiteral("00")) + 2 * pad;
    std::array<int, 6> widths{};
    for (size_t c = 0; c < widths.size(); ++c) {
        // The headers are drawn in bold: measured so.
        for (size_t r = 0; r < cells.size(); ++r)
            widths[c] = std::max(widths[c], (r == 0 ? boldFm : fm).horizontalAdvance(QString::fromLatin1(cells[r][c]))
                                                + 2 * pad);
    }
    int width = headWidth;
    for (int w : widths)
        width += w;
    // One row more than the sample has, for the column letters: three sample rows give four row
    // heights. The extra pixel each way leaves room for the closing right and bottom lines.
    const QSize size(width + 1, rowHeight * int(cells.size() + 1) + 1);
    QPixmap pm = ScreenPixmap(size, ScreenRatio(), Qt::white);
    QPainter p(&pm);
    p.setFont(font);
    const QColor heading(230, 230, 230);
    const QColor line(190, 190, 190);
    // The sheet's own headings: column letters and row numbers.
    p.fillRect(QRect(0, 0, size.width(), rowHeight), heading);
    p.fillRect(QRect(0, 0, headWidth, size.height()), heading);
    p.setPen(QColor(90, 90, 90));
    int x = headWidth;
    for (size_t c = 0; c < widths.size(); ++c) {
        p.drawText(QRect(x, 0, widths[c], rowHeight), Qt::AlignCenter, QString(QChar('A' + int(c))));
        x += widths[c];
    }
    for (size_t r = 0; r < cells.size(); ++r)
        p.drawText(QRect(0, rowHeight * int(r + 1), headWidth, rowHeight), Qt::AlignCenter, QString::number(r + 1));
    // The file's rows, the first one its headers in bold.
    for (size_t r = 0; r < cells.size(); ++r) {
        QFont rowFont = font;
        rowFont.setBold(r == 0);
        p.setFont(rowFont);
        p.setPen(Qt::black);
        x = headWidth;
        for (size_t c = 0; c < widths.size(); ++c) {
            p.drawText(QRect(x + pad, rowHeight * int(r + 1), widths[c] - 2 * pad, rowHeight),
                       Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(cells[r][c]));
            x += widths[c];
        }
    }
    // The grid goes on last, over the heading fills, which would otherwise hide it. With three
    // sample rows r runs from 0 to 4, and the line for 4 falls on the last pixel row.
    p.setPen(line);
    for (int r = 0; r <= int(cells.size() + 1); ++r)
        p.drawLine(0, r * rowHeight, size.width() - 1, r * rowHeight);
    p.drawLine(0, 0, 0, size.height() - 1);
    x = headWidth;
    for (int w : widths) {
        p.drawLine(x, 0, x, size.height() - 1);
        x += w;
    }
    p.drawLine(size.width() - 1, 0, size.width() - 1, size.height() - 1);
    return pm;
}

} // namespace corvane::books
