#pragma once
// What windows read of a device's row in one go, as plain values (no database
// handle travels with them).
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QString>

// Where a panel without a stored place is put.
constexpr int kDefaultPanelOffset = 10;

// What an events-register entry needs of the row.
struct TEntryRowFields {
    QString DeviceId;
    QString Description;
    QString TypeText;
    bool TCPIPClient = false;
};

// What a device panel reads of the row while it is made.
struct TPanelRowFields {
    bool TCPIPClient = false;
    QString Description;
    qint32 Color = modelDefaultColor;
    qint32 Left = kDefaultPanelOffset;
    qint32 Top = kDefaultPanelOffset;
};
