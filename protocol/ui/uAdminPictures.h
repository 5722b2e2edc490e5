#pragma once
// Small pictures of the administration windows, drawn by our code.
#include <QIcon>

namespace corvane {
QIcon RepeatedRowMark();   // a row whose address and port repeat
QIcon ToggleYesPicture();
QIcon ToggleNoPicture();
QIcon DevicePicture();
QIcon PingResultPicture(int State); // 0 grey, 1 green, 2 red
} // namespace corvane
