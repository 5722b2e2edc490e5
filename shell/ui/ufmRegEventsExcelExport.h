#pragma once
// The export window of the events viewer: the rows the viewer shows, or the
// stored entries between two dates (optionally deleted once written).
#include <QDialog>

#include <memory>

namespace Ui {
class TfmRegEventsExcelExport;
}
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QTableView;
class TdmRegEvents;

class TfmRegEventsExcelExport : public QDialog {
    Q_OBJECT
public:
    // Owner the viewer; its grid (the rows as shown) and its register module.
    // Opened once by the viewer, which hears its closing (finished or close).
    TfmRegEventsExcelExport(QWidget* Owner, QTableView* Grid, TdmRegEvents* Register);
    ~TfmRegEventsExcelExport() override;

    void BExcelClick();
    void BOkClick();
    void BCancelClick();
    void R1Click();
    void R2Click();
    void ImgDeleteCurrentClick();

    QString FileName() const { return m_fileName; }
    bool DeleteAfterExport() const;
    QDateEdit* DateFrom() const { return m_dateFrom; }
    QDateEdit* DateTo() const { return m_dateTo; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    // Escape closes like Cancel, so the viewer hears of it.
    void reject() override { close(); }

private:
    // Empty on success, else the reason shown to the user.
    QString ExportCurrent();
    QString ExportBetween();
    void SetBusy(bool Busy);

    QTableView* m_grid = nullptr;
    TdmRegEvents* m_register = nullptr;
    QString m_fileName;
    QString m_dateFormat;
    QRadioButton* m_current = nullptr;
    QRadioButton* m_between = nullptr;
    QDateEdit* m_dateFrom = nullptr;
    QDateEdit* m_dateTo = nullptr;
    QCheckBox* m_delete = nullptr;
    QLabel* m_deleteLabel = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_processing = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::unique_ptr<Ui::TfmRegEventsExcelExport> ui;
};
