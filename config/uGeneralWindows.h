#pragma once
// The General configuration window of a device's model family.
class QWidget;
class TCorvane;

namespace corvane::config {

// A new window owned by Owner; none for a model whose window is not built.
QWidget* CreateGeneralWindow(QWidget* Owner, TCorvane* Device);

} // namespace corvane::config
