/*
 * Builds one canned level datagram from fixed tables: four zero bytes, then eight signed level
 * bytes. These are transmit left and right and receive left and right for channel 1, then the same
 * for channel 2. The transmit levels depend on the index alone, the receive levels on the table
 * too.
 */
#include "device/uVumeterDEMOvalues.h"

#include <array>

namespace {

struct Pair {
    qint8 left;
    qint8 right;
};

constexpr qint8 kSilent = -112;

// Transmit levels, the same for both channels.
constexpr std::array<Pair, VumeterDemoEntries> kTransmit = {{
    {-10, 0},   {-12, 13},  {-14, 13},  {-9, 11},   {-6, 9},    {-3, 12},   {-1, 10},   {0, 8},
    {2, 6},     {4, 5},     {6, 7},     {8, 9},     {10, 11},   {12, 13},   {13, 12},   {11, 10},
    {9, 8},     {7, 5},     {5, 3},     {3, 1},     {1, -1},    {-2, -3},   {-4, -6},   {-7, -8},
    {-9, -11},  {-12, -13}, {-14, -15}, {-16, -14}, {-13, -12}, {-11, -9},  {-8, -6},   {-5, -4},
    {-3, -1},   {0, 2},     {3, 4},     {5, 7},     {8, 6},     {4, 2},     {1, -2},    {-5, -4},
}};

// Entries of the table for both channels whose receive side differs.
Pair bothReceive(int index, Pair transmit)
{
    switch (index) {
    case 24: return {-6, -7};
    case 25: return {-4, -5};
    case 26: return {-8, -10};
    case 32: return {-10, -12};
    default: return transmit;
    }
}

} // namespace

QByteArray VumeterDemoDatagram(int Table, int Index)
{
    if (Table < 0 || Table > 3 || Index < 0 || Index >= VumeterDemoEntries)
        return QByteArray();
    const Pair tx = kTransmit[Index];
    // Table is read as two bits, one per channel: 1 gives channel 1 receive levels and leaves
    // channel 2 at -112.
    const bool ch1 = Table & 1;
    const bool ch2 = Table & 2;
    Pair rx1 = ch1 ? tx : Pair{kSilent, kSilent};
    Pair rx2 = ch2 ? tx : Pair{kSilent, kSilent};
    // Table 3 at index 24 transmits -9, -11 and receives -6, -7 on both channels; at index 0 both
    // directions are -10, 0.
    if (Table == 3)
        rx1 = rx2 = bothReceive(Index, tx);
    QByteArray d(12, '\0');
    const qint8 levels[8] = {tx.left, tx.right, rx1.left, rx1.right, tx.left, tx.right, rx2.left, rx2.right};
    for (int i = 0; i < 8; ++i)
        d[4 + i] = char(levels[i]);
    return d;
}
