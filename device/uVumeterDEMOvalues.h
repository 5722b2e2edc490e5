#pragma once
// Canned level datagrams of demonstration mode.
#include <QByteArray>

constexpr int VumeterDemoEntries = 40;

// Table 0 none connected, 1 channel 1, 2 channel 2, 3 both; entry 0 to 39.
// A 12-byte level datagram with sequence 0; empty for indexes out of range.
QByteArray VumeterDemoDatagram(int Table, int Index);
