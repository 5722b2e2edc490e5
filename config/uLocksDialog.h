#pragma once
// What the two front-panel lock dialogs share: their boxes show the device's
// locks item, and "Ok" rebuilds the flags from the boxes, stores them in the
// model and sends them (change 137). "Cancel" and the close box store nothing.
#include "config/uDeviceDialog.h"
#include "config/uLockRules.h"

#include <QList>

#include <vector>

class QCheckBox;
class QPushButton;

namespace corvane {

class TLocksDialog : public TDeviceDialog {
    Q_OBJECT
public:
    // Boxes from the model's flags; sends nothing.
    void load() override;
    // Flags from the boxes into the model, then sent. A dialog without option
    // boxes leaves the model's options_flags as they are.
    void apply() override;

protected:
    TLocksDialog(QWidget* Owner, TCorvane* Device);
    // After setupUi: the boxes in the order of Table, and the two buttons.
    void Bind(const std::vector<locks::TLockBox>& Table, const QList<QCheckBox*>& Boxes, QPushButton* Ok,
              QPushButton* Cancel);

private:
    std::vector<locks::TLockBox> m_table;
    QList<QCheckBox*> m_boxes;
    // The flags and boxes as filled: a newer report of what the user left stays.
    locks::TLockFlags m_loaded;
    std::vector<bool> m_shown;
};

} // namespace corvane
