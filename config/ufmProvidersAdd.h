#pragma once
// The editor of one SIP provider of a device's provider book: a new provider
// takes the last free slot, an edited one keeps its slot. "Add" / "Apply"
// checks the numbers first, writes the slot and sends it (change 111).
#include "config/uDeviceDialog.h"

#include <memory>

class TCorvane;

namespace Ui {
class TfmProvidersAdd;
}

class TfmProvidersAdd : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    enum : int { modeNew = 0, modeEdit = 1 };

    // ObjectName: the slot edited (modeEdit); ignored for a new provider.
    TfmProvidersAdd(QWidget* Owner, const QString& ObjectName, int Mode, TCorvane* Device);
    ~TfmProvidersAdd() override;

    // Checks, writes and sends; false (the editor stays open) when nothing was sent.
    bool ApplyProvider();
    void apply() override { ApplyProvider(); }

    void BAddClick();
    void ImgRegisterClick();
    bool RegisterFlag() const { return m_register; }

    std::unique_ptr<Ui::TfmProvidersAdd> ui;

private:
    void ShowRegister();

    QString m_objectName;
    int m_mode;
    bool m_register = true;
};
