#pragma once
// The pictures and the clickable images of the device-wide dialogs: the on and
// off tick boxes, the front-panel meters, the headphones, the buzzer note and
// the web page hint. Drawn here, at the screen's pixel ratio.
#include <QPixmap>

#include <functional>

class QLabel;
class QWidget;

namespace corvane {

// A tick box of 20 x 20: ticked (on) or empty (off).
QPixmap TickBoxPicture(bool On);
// Four level meters in two pairs headed "CH1" and "CH2", each with "+6", "0", "-20".
QPixmap FrontPanelMetersPicture();
QPixmap HeadphonesPicture();
// A ringing bell (buzzer test and its note).
QPixmap BellPicture(int Side);
// The hint's illustration (a browser window) and the front panel of a model
// type (1, 2 and 4 have their own; any other the default).
QPixmap BrowserPicture();
QPixmap ModelFrontPicture(int ModelType);

// Runs Click when the left button is released over Image; the image gets a hand cursor.
void MakeClickable(QLabel* Image, std::function<void()> Click);

} // namespace corvane
