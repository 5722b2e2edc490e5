#pragma once
// The user name and password the device's web page asks for (change 128).
// The password edit shows a mask; "Apply" is enabled by a key typed in either
// edit; the hub's reload (load) on the device's items resets both edits
// without touching it.
#include "config/uDeviceDialog.h"

#include <QPointer>

#include <memory>

class TfmWebUserInfo;
namespace corvane {
class THoverHint;
}

namespace Ui {
class TfmWebUser;
}

class TfmWebUser : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmWebUser(QWidget* Owner, TCorvane* Device);
    ~TfmWebUser() override;

    void load() override { LoadValues(); }
    void apply() override;
    void LoadValues();
    // The help mark's hint, shown while the pointer is on the mark or on it.
    TfmWebUserInfo* Hint() const;

    std::unique_ptr<Ui::TfmWebUser> ui;

private:
    corvane::THoverHint* m_hint = nullptr;
};
