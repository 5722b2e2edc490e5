#pragma once
// Asks the new name of the open installation; the main window carries out the
// rename (RenameOpenInstallation) and ends the program.
#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
namespace Ui {
class TfmInstallationChangeName;
}

class TfmInstallationChangeName : public QDialog {
    Q_OBJECT
public:
    TfmInstallationChangeName(const QString& CurrentName, QWidget* Parent = nullptr);
    ~TfmInstallationChangeName() override;

    std::function<void(const QString& NewName)> OnNameChanged;

    void BNewClick();

private:
    std::unique_ptr<Ui::TfmInstallationChangeName> ui;

public:
    QLineEdit* Ee1;
    QPushButton* BNew;
    QPushButton* BCancel;

protected:
    void closeEvent(QCloseEvent* Event) override;
};
