#pragma once
// The contacts import wizard: a file of separated values into the General
// book (stored here with each contact's interface data) or into a device's
// book (handed to the books manager, which sends it through its opener).
#include "calls/uContactCsv.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class TContactList;
namespace Ui {
class TfmBooksExcelImport;
}
namespace corvane::books {
class TImportedContactsModel;
class TTextRowsModel;
} // namespace corvane::books

class TfmBooksExcelImport : public QDialog {
    Q_OBJECT
public:
    // DeviceId: the target device book, none for the General book.
    TfmBooksExcelImport(QWidget* Owner, std::optional<int> DeviceId, corvane::TContactBooksStore& Store,
                        const QString& Caption);
    ~TfmBooksExcelImport() override;

    std::function<void(int DeviceId, TContactList& Contacts)> OnAddContacts;

    const corvane::csv::TImportResult& Parsed() const { return m_parsed; }

private:
    void OpenFile();
    // Reads and parses the file when its book can hold it; else says so.
    bool ReadFile(const QString& Path);
    void Next();
    void Back();
    void Confirm();
    // Stores every contact of the file in the General book, or none and says so.
    bool ImportGeneral();
    void ShowReplicasOf(int Row);

    std::unique_ptr<Ui::TfmBooksExcelImport> ui;
    std::optional<int> m_deviceId;
    corvane::TContactBooksStore& m_store;
    QString m_fileName;
    // The file's one copy, parsed as it was opened.
    corvane::csv::TImportResult m_parsed;
    corvane::books::TImportedContactsModel* m_contacts = nullptr;
    corvane::books::TTextRowsModel* m_replicas = nullptr;
};
