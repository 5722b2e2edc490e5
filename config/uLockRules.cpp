/*
 * Converts between lock flags and the check boxes of the lock dialogs, using tables that give each
 * box its flag word and bit. BoxChecked fills the boxes, FlagsOfBoxes reverses it, and FlagsToSend
 * merges the result with what the device has reported since.
 */
#include "config/uLockRules.h"

#include <cstddef>

namespace corvane::locks {

const std::vector<TLockBox>& NolkBoxes()
{
    // Order follows the dialog, not the bits: the seventh box is bit 10. Callers match boxes by
    // position.
    static const std::vector<TLockBox> boxes = {
        {false, 0},  {false, 1}, {false, 2}, {false, 3}, {false, 4},  {false, 5},  {false, 10}, {false, 9},
        {false, 13}, {false, 6}, {false, 7}, {false, 8}, {false, 11}, {false, 12}, {false, 14},
    };
    return boxes;
}

const std::vector<TLockBox>& MorvikBoxes()
{
    static const std::vector<TLockBox> boxes = {
        {false, 0}, {false, 1}, {false, 2}, {false, 3}, {false, 4}, {false, 5}, {false, 6},
        {false, 7}, {false, 8}, {false, 9}, {false, 10}, {true, 0}, {true, 1},
    };
    return boxes;
}

bool BoxChecked(const TLockBox& Box, int LockFlags, int OptionsFlags)
{
    const int mask = 1 << Box.Bit;
    // The polarity is opposite: a set lock bit clears its box, a set option bit checks it.
    return Box.Option ? (OptionsFlags & mask) != 0 : (LockFlags & mask) == 0;
}

TLockFlags FlagsOfBoxes(const std::vector<TLockBox>& Boxes, const std::vector<bool>& Checked)
{
    TLockFlags flags;
    for (std::size_t i = 0; i < Boxes.size() && i < Checked.size(); ++i) {
        const int mask = 1 << Boxes[i].Bit;
        if (Boxes[i].Option && Checked[i])
            flags.Options |= mask;
        else if (!Boxes[i].Option && !Checked[i])
            flags.Lock |= mask;
    }
    return flags;
}

TLockFlags FlagsToSend(const std::vector<TLockBox>& Boxes, const std::vector<bool>& Shown,
                       const std::vector<bool>& Checked, TLockFlags Loaded, TLockFlags Now)
{
    const TLockFlags boxes = FlagsOfBoxes(Boxes, Checked);
    // The bits of the boxes the user changed.
    TLockFlags changed;
    for (std::size_t i = 0; i < Boxes.size() && i < Checked.size() && i < Shown.size(); ++i) {
        if (Checked[i] != Shown[i])
            (Boxes[i].Option ? changed.Options : changed.Lock) |= 1 << Boxes[i].Bit;
    }
    // Keeps the reported value of bits that the device changed and the user did not. With Was 0,
    // Reported 4, and the user setting bit 0 (Written 1, Changed 1), keep is 4 and the result is
    // 5.
    const auto merge = [](int Written, int Was, int Reported, int Changed) {
        const int keep = (Was ^ Reported) & ~Changed;
        return (Written & ~keep) | (Reported & keep);
    };
    return {merge(boxes.Lock, Loaded.Lock, Now.Lock, changed.Lock),
            merge(boxes.Options, Loaded.Options, Now.Options, changed.Options)};
}

} // namespace corvane::locks
