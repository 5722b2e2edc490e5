#pragma once
// Lists the device rows of the installation, marks those whose address and
// port repeat, and lets the user edit or delete them; answers whether the
// program shall start again.
#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfmDDBBInconsistence;
class TfmDDBBInconsistenceEdit;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TdmADOConnection;

class TfmDDBBInconsistence : public QDialog {
    Q_OBJECT
public:
    TfmDDBBInconsistence(TdmADOConnection* Connection, QWidget* Parent = nullptr);
    ~TfmDDBBInconsistence() override;

    bool RestartRequested = true;

    void FillList();
    // The row carries the mark of a repeated address and port.
    bool IsMarked(int Row) const;
    void SelectionChanged();
    void BEditClick();
    void BDeleteClick();
    void ImgTICKClick();

    QLabel* LProjectName;
    QLabel* LTotal;
    QTreeWidget* ListView1;
    QPushButton* BEdit;
    QPushButton* BDelete;
    QPushButton* BClose;
    QToolButton* ImgTICK;

private:
    TdmADOConnection* FConnection;
    std::unique_ptr<Ui::TfmDDBBInconsistence> ui;
};

// Changes the address and port of one device row.
class TfmDDBBInconsistenceEdit : public QDialog {
    Q_OBJECT
public:
    TfmDDBBInconsistenceEdit(TdmADOConnection* Connection, int Port, const QString& IP, int IdCorvaneDDBB,
                             const QString& Description, QWidget* Parent);
    ~TfmDDBBInconsistenceEdit() override;

    std::function<void(QObject* Sender)> OnSaved;

    void BSaveClick();

    QLabel* LDesc;
    QLineEdit* EIP;
    QLineEdit* EPort;
    QPushButton* BSave;
    QPushButton* BClose;

private:
    TdmADOConnection* FConnection;
    int FIdCorvaneDDBB;
    std::unique_ptr<Ui::TfmDDBBInconsistenceEdit> ui;
};
