#pragma once
// The contact books manager: the General book of the installation and each
// device's book (its database copy), one shown at a time in an editable grid
// with a description filter. Changes to a device's book go to the opener
// (OnAddContacts / OnDeleteContacts / OnModifyContacts), which sends them
// through the device object; the General book is written here. Opened from
// the main window (every book), a panel (its device's book) or as the call
// dialog's picker (a double click hands the contact over and closes).
#include "calls/ufmCallOnChannelOpeners.h"
#include "calls/ui/ufmEditContact.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "storage/cdsIni.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QTreeWidgetItem;
class TdmADOConnection;
namespace Ui {
class TfmBooksManagementII;
}
namespace corvane {
class TContactBooksStore;
namespace books {
class TContactsModel;
class TDescriptionFilter;
struct TContactRowsDrag;
} // namespace books
} // namespace corvane

class TfmBooksManagementII : public QWidget, public corvane::TContactPickerPort {
    Q_OBJECT
public:
    // DeviceId -1 with AllBooks: every device's book; else that device's only.
    TfmBooksManagementII(QWidget* Owner, int DeviceId, const TdmADOConnection& Connection, bool AllBooks,
                         const QString& Caption);
    ~TfmBooksManagementII() override;

    // ---- the picker port
    QWidget* Window() override { return this; }
    // Re-reads the shown device book (the General book is this window's own).
    void RefreshSelectedBook() override;

    // Shows only the General contacts that suit that channel call-type code.
    void SetInterfaceFilter(int Code);

    // What is shown: the book's device id (0 the General book) and its rows in view order.
    int ShownBook() const { return m_shownBook; }
    std::vector<TContact> ShownContacts() const;
    QString SelectedCaption() const;
    QDialog* NewContactDialog() const;
    QDialog* EditContactDialog() const;
    QDialog* ImportWizard() const;
    corvane::TContactBooksStore& Store() { return *m_store; }

    // ---- handlers
    void ShowGeneralBook(int Row = 0);
    // Dragged contacts dropped on a book's node: copied there after a question.
    void DropOnNode(QTreeWidgetItem* Node, const corvane::books::TContactRowsDrag& Drag);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void LoadBooks();
    void RefreshSelectedBookAt(int Row);
    void FillRows(const TContactList& Contacts, bool Filtered);
    void ShowDetail();
    std::vector<int> SelectedSourceRows() const;
    int CurrentSourceRow() const;
    int DeviceOfNode(QTreeWidgetItem* Node) const;
    QString BookName() const;

    void NewContact();
    void EditContact();
    void DeleteContacts();
    void DuplicateContact();
    void RowDoubleClicked();
    void SaveToCsv();
    void LoadFromCsv();
    // The children's reports.
    void ContactsAdded(std::optional<int> DeviceId, TContactList* Contacts);
    // Changes the row still holding Original as it was (the same rule as
    // Delete's): refused for a disconnected device's book; gone, told and
    // nothing written, when the book no longer holds it.
    TfmEditContact::TResult ContactModified(std::optional<int> DeviceId, const TContact& Edited,
                                            const TContact& Original);
    // A device's book takes changes only while its device is connected; else says so.
    bool BookTakesChanges(int Book);

    std::unique_ptr<Ui::TfmBooksManagementII> ui;
    std::unique_ptr<corvane::TContactBooksStore> m_store;
    corvane::books::TContactsModel* m_model = nullptr;
    corvane::books::TDescriptionFilter* m_proxy = nullptr;
    TBookList m_books;
    int m_deviceId = -1;
    bool m_allBooks = false;
    int m_shownBook = 0;
    bool m_filterOn = false;
    int m_filterCode = 0;
    bool m_loading = false;
    bool m_closed = false;
    bool m_shownOnce = false;
    QPointer<QDialog> m_new;
    QPointer<QDialog> m_edit;
    QPointer<QDialog> m_import;
    TdsIni m_settings;
};

class TCorvane;
namespace corvane {
class TCorvaneFleet;
namespace books {
// The manager's device-book changes go out through the device that Find
// gives for the book's id (nothing when there is none), and the shown device
// book is read again whenever a device of the fleet reports contacts.
void BindToFleet(TfmBooksManagementII& Books, TCorvaneFleet& Fleet);
// The same for a manager of one device's book.
void BindToDevice(TfmBooksManagementII& Books, TCorvane* Device);
} // namespace books
} // namespace corvane

namespace corvane::books {
// The contact picker on an installation: the request's device book, filtered when it asks.
TContactPickerPort* MakeContactPicker(const TdmADOConnection& Connection, const TContactPickerRequest& Request);
} // namespace corvane::books
