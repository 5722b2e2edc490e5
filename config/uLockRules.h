#pragma once
// The front-panel locks of Nolk and Morvik devices: which bit of the locks
// item each box of the lock dialogs shows, and the flags a set of boxes gives.
#include <vector>

namespace corvane::locks {

struct TLockBox {
    bool Option = false; // a bit of options_flags, checked when 1; else of lock_flags, checked (allowed) when 0
    int Bit = 0;
};

// The boxes of each dialog, top to bottom.
const std::vector<TLockBox>& NolkBoxes();
const std::vector<TLockBox>& MorvikBoxes();

bool BoxChecked(const TLockBox& Box, int LockFlags, int OptionsFlags);

struct TLockFlags {
    int Lock = 0;
    int Options = 0;
};
// The flags built from nothing: a bit that no box shows is 0.
TLockFlags FlagsOfBoxes(const std::vector<TLockBox>& Boxes, const std::vector<bool>& Checked);

// The flags "Ok" sends from a dialog filled with Loaded when the device now
// reports Now: the boxes' flags, but a bit the device changed meanwhile stays
// as reported unless the user changed its box (Shown: the boxes as filled).
TLockFlags FlagsToSend(const std::vector<TLockBox>& Boxes, const std::vector<bool>& Shown,
                       const std::vector<bool>& Checked, TLockFlags Loaded, TLockFlags Now);

} // namespace corvane::locks
