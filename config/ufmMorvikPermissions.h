#pragma once
// The front-panel locks and options of a Morvik device: eleven boxes for
// bits of lock_flags (checked: allowed) and two for bits of options_flags (checked: set).
#include "config/uLocksDialog.h"

#include <memory>

namespace Ui {
class TfmMorvikPermissions;
}

class TfmMorvikPermissions : public corvane::TLocksDialog {
    Q_OBJECT
public:
    TfmMorvikPermissions(QWidget* Owner, TCorvane* Device);
    ~TfmMorvikPermissions() override;

    std::unique_ptr<Ui::TfmMorvikPermissions> ui;
};
