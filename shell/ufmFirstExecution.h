#pragma once
// The first-run dialog: asks for the name of the first installation, makes its
// file from the template and marks it as the installation opened last.
#include <QDialog>
#include <QString>

#include <memory>

class QTimer;
class TdmADOProjects;
namespace Ui {
class TfmFirstExecution;
}

namespace corvane {
// Whether a typed name can stand as an installation: one file-name part in
// "data" (not empty, no separators or control characters, no leading dot, at
// most 50 characters), and neither the template's nor the installations list's name.
bool IsUsableInstallationName(const QString& Name);
} // namespace corvane

class TfmFirstExecution : public QDialog {
    Q_OBJECT
public:
    TfmFirstExecution(TdmADOProjects* Projects, QWidget* parent = nullptr);
    ~TfmFirstExecution() override;

    // True once an installation was created (or registered) and marked as opened last.
    bool Created = false;

    // OK, also Enter in the name field.
    void BNewClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TimerShakeTimer();

    std::unique_ptr<Ui::TfmFirstExecution> ui;
    TdmADOProjects* FProjects;
    QTimer* TimerShake;
    int FShakeTicks = 0;
};
