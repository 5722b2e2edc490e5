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
    void BIncludeClick();

    QLabel* LDesc;
    QPushButton* B1;
    QTableView* Grid;
    QPushButton* BInclude;
    QPushButton* BClose;
    corvane::RowsTableModel* Rows;

private:
    void showRows();
    std::unique_ptr<Ui::TfmLoadFileIPs> ui;
    TdmADOConnection* FConnection;
    std::vector<corvane::TImportRow> FRows;
};
