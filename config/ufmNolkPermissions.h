#pragma once
// Which operations the front panel of a Nolk device lets its user perform:
// fifteen boxes, each one bit of the locks item's lock_flags (checked: allowed).
#include "config/uLocksDialog.h"

#include <memory>

namespace Ui {
class TfmNolkPermissions;
}

class TfmNolkPermissions : public corvane::TLocksDialog {
    Q_OBJECT
public:
    TfmNolkPermissions(QWidget* Owner, TCorvane* Device);
    ~TfmNolkPermissions() override;

    std::unique_ptr<Ui::TfmNolkPermissions> ui;
};
