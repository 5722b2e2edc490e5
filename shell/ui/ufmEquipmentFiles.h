#pragma once
// The equipment list written to a file of separated values, and such a file
// (or a plain list of addresses) read into the open installation.
#include "shell/uEquipmentCsv.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfmLoadFileIPs;
class TfmSaveFileIPs;
}
class QLabel;
class QProgressBar;
class QTimer;
class QPushButton;
class QTableView;
class TdmADOConnection;

namespace corvane {
class RowsTableModel;
}

class TfmSaveFileIPs : public QDialog {
    Q_OBJECT
public:
    TfmSaveFileIPs(TdmADOConnection* Connection, QWidget* Parent = nullptr);
    ~TfmSaveFileIPs() override;

    void FillList(const TdmADOConnection& Connection);
    void BIncludeClick();

    QLabel* LDesc;
    QTableView* Grid;
    QPushButton* BInclude;
    QPushButton* BClose;
    corvane::RowsTableModel* Rows;

private:
    std::unique_ptr<Ui::TfmSaveFileIPs> ui;
    std::vector<corvane::TEquipmentCsvRow> FRows;
};

class TfmLoadFileIPs : public QDialog {
    Q_OBJECT
public:
    TfmLoadFileIPs(TdmADOConnection* Connection, QWidget* Parent = nullptr);
    ~TfmLoadFileIPs() override;

    // True when "Insert" wrote anything: the program then starts again.
    bool Changed = false;

    void B1Click();
    // Reads a file's bytes into the list (what "..." does after the choice).
    void ReadFile(const QByteArray& Bytes);
    // Starts the insert: a first step at once, the next ones on a timer, the
    // progress shown; "Cancel" (or closing) stops it between two rows.
    void BIncludeClick();
    // While an insert runs: stops it, what went in stays (and is reported).
    void reject() override;
    bool Inserting() const { return FImport != nullptr; }

    QLabel* LDesc;
    QPushButton* B1;
    QTableView* Grid;
    QPushButton* BInclude;
    QPushButton* BClose;
    QProgressBar* PBInsert;
    corvane::RowsTableModel* Rows;

private:
    void showRows();
    void insertStep();
    void stopInsert();
    std::unique_ptr<Ui::TfmLoadFileIPs> ui;
    TdmADOConnection* FConnection;
    std::vector<corvane::TImportRow> FRows;
    std::unique_ptr<corvane::TEquipmentImport> FImport;
    QTimer* FStepTimer;
    bool FStepping = false; // FImport's step is on the stack
    bool FStopAsked = false;
};
