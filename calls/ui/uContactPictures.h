#pragma once
// The pictures of the contact books windows, drawn by the program.
#include <QPixmap>

namespace corvane::books {

// The icon of a contact's row: a person in the colour of its interface kind
// (0 not defined, 1 and 2 ISDN, 3 RTP, 4 direct SIP, 5 proxy SIP, 6 RTMP);
// any other kind draws as not defined.
QPixmap ContactInterfacePicture(int InterfaceId);

// The import wizard's example: the first rows of a General-format file as a
// spreadsheet shows them, headers on the first row.
QPixmap CsvExamplePicture();

} // namespace corvane::books
