// The CSV wizard's example sheet: every cell's text fits its column, the
// bold header row included.
#include "calls/ui/uContactPictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Rebuilds the fonts the sheet should use, adds up the width each column needs for the wider of
// its bold header and its plain sample text, and requires the drawn picture to be at least that
// large.
TEST(CsvExamplePicture, ColumnsHoldTheirBoldHeadersWhole)
{
    QFont font = QGuiApplication::font();
    // pointSizeF() is -1 for a font sized in pixels, and scaling that would give a negative size,
    // so 8 points is used then.
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.9 : 8);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics fm(font), boldFm(bold);
    const int pad = 6;
    const char* headers[] = {"Description", "Phone 1", "Phone 2", "URI", "Interface", "..."};
    const char* longest[] = {"Studio North", "935550101", "", "10.0.0.7:5004", "ISDN 64 Kb", ""};
    int needed = fm.horizontalAdvance(QStringLiteral("00")) + 2 * pad;
    for (int c = 0; c < 6; ++c)
        needed += std::max(boldFm.horizontalAdvance(QString::fromLatin1(headers[c])),
                           fm.horizontalAdvance(QString::fromLatin1(longest[c])))
                  + 2 * pad;
    const QPixmap picture = corvane::books::CsvExamplePicture();
    EXPECT_GE(picture.deviceIndependentSize().width(), needed);
    EXPECT_GE(picture.deviceIndependentSize().height(), 4 * (boldFm.height() + 6));
}

} // namespace
