#pragma once
// The yes/no warning before a device's network settings are applied, and the
// base of the dialogs that ask it (network management, Ethernet): the
// question, and the edits that take only some keys.
#include "config/uDeviceDialog.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QLineEdit;
class TCorvane;

namespace Ui {
class TfmEthernetConfigConfirm;
} // namespace Ui

class TfmEthernetConfigConfirm : public QDialog {
    Q_OBJECT
public:
    explicit TfmEthernetConfigConfirm(QWidget* Owner);
    ~TfmEthernetConfigConfirm() override;

    // False until "Yes".
    bool Confirmed = false;

    void BOkClick();
    void BCancelClick();

    std::unique_ptr<Ui::TfmEthernetConfigConfirm> ui;
};

namespace corvane {

class TNetworkDialog : public TDeviceDialog {
    Q_OBJECT
public:
    // The warning while it is open.
    TfmEthernetConfigConfirm* Confirmation() const { return m_confirm.data(); }

protected:
    TNetworkDialog(QWidget* Owner, TCorvane* Device);

    // Opens the warning over this dialog (modal to it, no loop of its own).
    // Warning replaces its first text when not empty; RebootNote shows the
    // reboot note. Yes runs after "Yes", only while this dialog is open and
    // its device exists.
    void Confirm(const QString& Warning, bool RebootNote, std::function<void()> Yes);

    // Edit takes only the character keys Accepted passes (no paste of others).
    void FilterKeys(QLineEdit* Edit, bool (*Accepted)(const QString&));

    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void Closing() override;

private:
    QPointer<TfmEthernetConfigConfirm> m_confirm;
    QHash<QObject*, bool (*)(const QString&)> m_filters;
};

} // namespace corvane
