#pragma once
// Asks the new name of the open installation; the main window carries out the
// rename (RenameOpenInstallation) and ends the program.
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

class TfmInstallationChangeName : public QDialog {
    Q_OBJECT
public:
    TfmInstallationChangeName(const QString& CurrentName, QWidget* Parent = nullptr);

    std::function<void(const QString& NewName)> OnNameChanged;
    std::function<void(QObject* Sender)> OnClose;

    void BNewClick();

    QLineEdit* Ee1;
    QPushButton* BNew;
    QPushButton* BCancel;

protected:
    void closeEvent(QCloseEvent* Event) override;
};
