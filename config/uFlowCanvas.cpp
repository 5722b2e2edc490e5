/*
 * Paints a signal-flow diagram in two layers. The Draw functions build a fixed background pixmap
 * from tables of rectangles and labels, nearly all through DrawCodecBackground. The canvas keeps
 * that pixmap with a layout of anchor points, the anchors to circle and the segments to draw; each
 * setter stores its part and requests a repaint, and paintEvent combines them. The setters can
 * therefore be called in any order, but lines and circles appear only once a layout is set.
 */
#include "config/uFlowCanvas.h"
#include "protocol/ui/uWindowKit.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane::config {

TFlowCanvas::TFlowCanvas(QWidget* Parent) : QWidget(Parent) {}

void TFlowCanvas::SetBackground(const QPixmap& Picture)
{
    FBackground = Picture;
    update();
}

// Only the pointer is stored, so the layout must outlive its use here or be replaced first. Null
// is accepted and leaves just the background. Circles holds indexes into the layout's Anchors.
void TFlowCanvas::SetLayout(const TFlowLayout* Layout, std::set<int> Circles)
{
    FLayout = Layout;
    FCircles = std::move(Circles);
    update();
}

void TFlowCanvas::SetDrawing(const TFlowDrawing& Drawing)
{
    FDrawing = Drawing;
    update();
}

void TFlowCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!FBackground.isNull())
        p.drawPixmap(0, 0, FBackground);
    if (!FLayout)
        return;
    // An index outside Anchors yields the point (0, 0) instead of reading past the vector, so such
    // a line end or circle lands in the top left corner.
    const auto at = [this](int i) {
        return i >= 0 && i < static_cast<int>(FLayout->Anchors.size()) ? FLayout->Anchors[i] : QPoint();
    };
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::blue, 2));
    for (const TFlowSegment& s : FDrawing.Segments)
        p.drawLine(at(s.From), at(s.To));
    // Circles come after the lines and are filled white, so they cover the line ends that meet at
    // an anchor. The 4 below is a radius, measured from the anchor as centre.
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    for (int i : FCircles)
        p.drawEllipse(at(i), 4, 4);
}

namespace {

// Leaves its own pen and brush set on the painter, so code that draws after it must choose its
// own. Empty text gives a plain filled frame, which is how the bands use it.
void Box(QPainter& p, const QRect& r, const QString& text, const QColor& fill)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(QColor(40, 40, 40));
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace

// Paint order matters: the body covers whatever it overlaps of the connectors, the bands lie on
// the body, and the texts come last. Rectangles are used as given and never scaled to Size, so a
// smaller Size cuts parts off instead of shrinking them.
QPixmap DrawCodecBackground(QSize Size, const TCodecPicture& Plan)
{
    QPixmap pm = corvane::ScreenPixmap(Size, corvane::ScreenRatio(), Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPointSize(7);
    f.setBold(true);
    p.setFont(f);
    const QColor connector(225, 235, 245);
    for (const TCodecPicture::TPart& c : Plan.Connectors)
        Box(p, c.Rect, QString::fromLatin1(c.Text), connector);
    p.setPen(QPen(QColor(120, 120, 120), 2));
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(Plan.Body, 10, 10);
    for (const TCodecPicture::TPart& band : Plan.Bands)
        Box(p, band.Rect, QString(), QColor(232, 236, 240));
    // Box changed the pen, so the caption colour is set again here. Captions get a second loop so
    // that no band's fill can cover them.
    p.setPen(QColor(60, 60, 60));
    for (const TCodecPicture::TPart& band : Plan.Bands) {
        // A band at (262, 82) that is 384 wide and has no strip of its own gets its caption in
        // (262, 84), 384 by 14.
        const QRect caption = band.Caption.isEmpty() ? QRect(band.Rect.x(), band.Rect.y() + 2, band.Rect.width(), 14)
                                                     : band.Caption;
        p.drawText(caption, Qt::AlignCenter, QString::fromLatin1(band.Text));
    }
    for (const TCodecPicture::TPart& c : Plan.Captions)
        p.drawText(c.Rect, Qt::AlignLeft, QString::fromLatin1(c.Text));
    return pm;
}

// Input boxes end at x 190 and the body starts at 240; it ends at 670 and the outputs start at
// 732. The flow lines cross those gaps, so a moved box must still meet its anchor.
QPixmap DrawBrisalBackground(QSize Size)
{
    // Inputs on the left, outputs on the right, on the anchors' rows; one band per channel.
    static const TCodecPicture plan{
        {{QRect(120, 188, 70, 36), "AES IN 1"},
         {QRect(120, 270, 70, 36), "ANALOG IN 1"},
         {QRect(120, 359, 70, 36), "ANALOG IN 2"},
         {QRect(120, 448, 70, 36), "AES IN 2"},
         {QRect(732, 188, 80, 36), "AES OUT 1"},
         {QRect(732, 274, 80, 36), "ANALOG OUT 1"},
         {QRect(732, 362, 80, 36), "ANALOG OUT 2"},
         {QRect(732, 455, 80, 36), "AES OUT 2"}},
        QRect(240, 70, 430, 540),
        {{QRect(262, 82, 384, 250), "CHANNEL 1"}, {QRect(262, 342, 384, 250), "CHANNEL 2"}},
        {{QRect(20, 600, 200, 14), "ANALOG INPUTS"}, {QRect(700, 600, 200, 14), "ANALOG OUTPUTS"}}};
    return DrawCodecBackground(Size, plan);
}

// The initialiser is positional: connectors, body, bands, then free captions, here none.
// Reordering the fields of TCodecPicture would break each of these tables. The single band keeps
// 12 pixels from the body on all four sides.
QPixmap DrawOstrandBackground(QSize Size)
{
    // The boxes end on the anchors of the one-channel diagram.
    static const TCodecPicture plan{{{QRect(120, 139, 70, 36), "AES IN"},
                                     {QRect(120, 216, 70, 36), "ANALOG IN 1"},
                                     {QRect(120, 298, 70, 36), "ANALOG IN 2"},
                                     {QRect(752, 149, 80, 36), "AES OUT"},
                                     {QRect(752, 229, 80, 36), "ANALOG OUT 1"},
                                     {QRect(752, 315, 80, 36), "ANALOG OUT 2"}},
                                    QRect(240, 70, 440, 300),
                                    {{QRect(262, 82, 396, 276), "CHANNEL 1"}},
                                    {}};
    return DrawCodecBackground(Size, plan);
}

QPixmap DrawTalumBackground(QSize Size, bool Dante)
{
    // Each input box ends beside its anchors (x 193), centred on their rows.
    const auto input = [](int centre, const char* text) {
        // 18 is half the box height of 36: a centre of 150 gives a box from y 132 to 168.
        return TCodecPicture::TPart{QRect(120, centre - 18, 70, 36), text};
    };
    // Outputs start at x 718; the attenuation edits stand right of the analogue ones.
    const auto output = [](int centre, const char* text) {
        return TCodecPicture::TPart{QRect(722, centre - 18, 80, 36), text};
    };
    // Built on every call, not static, because the inputs depend on Dante.
    TCodecPicture plan;
    // The AoIP inputs also shift other rows: AES IN 1 is centred on 174 here but on 150 without
    // them. The two lists must each match the anchors of their own layout.
    if (Dante)
        plan.Connectors = {input(113, "AoIP IN 1"),     input(174, "AES IN 1"),      input(229, "ANALOG IN 1 L"),
                           input(288, "ANALOG IN 1 R"), input(380, "ANALOG IN 2 L"), input(438, "ANALOG IN 2 R"),
                           input(508, "AES IN 2"),      input(570, "AoIP IN 2")};
    else
        plan.Connectors = {input(150, "AES IN 1"),      input(229, "ANALOG IN 1 L"), input(288, "ANALOG IN 1 R"),
                           input(395, "ANALOG IN 2 L"), input(453, "ANALOG IN 2 R"), input(522, "AES IN 2")};
    // Outputs keep the same rows with or without Dante.
    for (const TCodecPicture::TPart& out : {output(153, "AES OUT 1"), output(227, "ANALOG OUT 1"),
                                            output(287, "ANALOG OUT 2"), output(392, "ANALOG OUT 3"),
                                            output(453, "ANALOG OUT 4"), output(524, "AES OUT 2")})
        plan.Connectors.push_back(out);
    // Channel 1's band ends at y 346 and channel 2's begins at 349. The second band names its own
    // caption strip, 12 pixels high from y 350, in place of the default 14 from 351.
    plan.Body = QRect(240, 70, 430, 546);
    // Each band holds its channel's controls and, for the Talum3, its output list below them.
    plan.Bands = {{QRect(262, 82, 384, 264), "CHANNEL 1"},
                  {QRect(262, 349, 384, 255), "CHANNEL 2", QRect(262, 350, 384, 12)}};
    return DrawCodecBackground(Size, plan);
}

// The analogue outputs are 22 high instead of 36 and still centre on their rows: 216 + 11 = 227,
// the row DrawTalumBackground uses for the same output.
QPixmap DrawVastrelBackground(QSize Size)
{
    // Inputs on the left and outputs on the right on the anchors' rows, one band per channel between them.
    static const TCodecPicture plan{{{QRect(110, 132, 78, 36), "DIGITAL IN 1"},
                                     // One box per analogue anchor (left and right), as the lines start there.
                                     {QRect(110, 211, 78, 36), "ANALOG IN 1 L"},
                                     {QRect(110, 270, 78, 36), "ANALOG IN 1 R"},
                                     {QRect(110, 377, 78, 36), "ANALOG IN 2 L"},
                                     {QRect(110, 435, 78, 36), "ANALOG IN 2 R"},
                                     {QRect(110, 505, 78, 36), "DIGITAL IN 2"},
                                     {QRect(724, 135, 82, 36), "DIGITAL OUT 1"},
                                     {QRect(724, 216, 82, 22), "ANALOG OUT 1"},
                                     {QRect(724, 276, 82, 22), "ANALOG OUT 2"},
                                     {QRect(724, 381, 82, 22), "ANALOG OUT 3"},
                                     {QRect(724, 442, 82, 22), "ANALOG OUT 4"},
                                     {QRect(724, 507, 82, 36), "DIGITAL OUT 2"}},
                                    QRect(244, 58, 417, 530),
                                    {{QRect(262, 62, 384, 258), "CHANNEL 1"}, {QRect(262, 326, 384, 258), "CHANNEL 2"}},
                                    {}};
    return DrawCodecBackground(Size, plan);
}

// The background is transparent, so the picture can lie on any colour. Each on/off pair shares one
// shape and differs only in its fill.
QPixmap DrawConfigPicture(TConfigPicture Which)
{
    QPixmap pm = corvane::ScreenPixmap(QSize(20, 20), corvane::ScreenRatio(), Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (Which) {
    case TConfigPicture::OnAir:
    case TConfigPicture::OffAir:
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(Which == TConfigPicture::OnAir ? QColor(220, 30, 30) : QColor(180, 180, 180));
        p.drawEllipse(QRect(2, 2, 16, 16));
        break;
    case TConfigPicture::AudioYes:
    case TConfigPicture::AudioNo:
        p.setPen(Qt::NoPen);
        p.setBrush(Which == TConfigPicture::AudioYes ? QColor(30, 170, 30) : QColor(150, 150, 150));
        // Four rising bars that share a base at y 16: the first is 3 high from y 13, the last 12
        // high from y 4. A step of 4 with a width of 3 leaves a one-pixel gap.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRect(2 + i * 4, 16 - (i + 1) * 3, 3, (i + 1) * 3));
        break;
    case TConfigPicture::RecvOnly: {
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(3, 10, 17, 10);
        // The arrow head points left, its tip on the start of the shaft at (3, 10).
        QPainterPath head;
        head.moveTo(3, 10);
        head.lineTo(9, 5);
        head.lineTo(9, 15);
        head.closeSubpath();
        p.fillPath(head, QColor(200, 30, 30));
        break;
    }
    }
    return pm;
}

} // namespace corvane::config
