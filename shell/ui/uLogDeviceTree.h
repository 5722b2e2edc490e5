#pragma once
// What the log-mode windows share: the tree of the panel list's devices, the
// stress rule, and the aux_notepad.txt writer (masked).
#include <QString>

class QTreeWidget;
class TCorvane;
class TCorvaneBrisalVisualList;
class TfmCorvaneVisual;

namespace corvane::logmode {

constexpr int DeviceIdRole = 0x0100; // Qt::UserRole

// One node per panel in list order: description, " -" and the model's display
// name (or the description alone); image 1 while the link is up, else 0. The
// first node is selected.
void FillDeviceTree(QTreeWidget* Tree, TCorvaneBrisalVisualList* List, bool WithModel);
// The device id of the tree's selected node, -1 when none.
int SelectedDeviceId(const QTreeWidget* Tree);
// The description and the link's address of a device.
QString DeviceDescription(const TCorvane& Device);
// Description, " -" and the address.
QString DescriptionAndAddress(const TCorvane& Device);

// What a stress item's tick does for a channel call state: 1 call, 2 hang up, 0 nothing.
int StressAction(int CallState);

// Writes the text, its secrets masked, to log/aux_notepad.txt beside the
// program and opens it for the user. Errors are ignored.
void OpenInNotepad(const QString& Text);

} // namespace corvane::logmode
