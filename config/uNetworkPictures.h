#pragma once
// The pictures of the network and Ethernet dialogs, drawn by the program.
#include <QPixmap>

namespace corvane {

// The enable image and the DHCP ticks: a ticked box, or an empty one.
QPixmap TickPicture(bool On);
// The warning of the confirmation before a network change.
QPixmap WarningPicture();
// The header of the network dialogs: a small network of three nodes.
QPixmap NetworkHeaderPicture();

} // namespace corvane
