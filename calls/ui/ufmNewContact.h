#pragma once
// A new contact, stored at once in every book the user ticks: the General
// book (with its interface's settings from the Advanced dialog) and device
// books (name, numbers and URI, sent through the opener). Stays open after
// each "Add".
#include "protocol/uCorvaneBrisalClassesBooks.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TfmBooksManagementAdvance;
namespace Ui {
class TfmNewContact;
}
namespace corvane {
class TContactBooksStore;
namespace books {
// Enables a contact dialog's fields (and greys their labels) for an interface item.
void ApplyInterfaceFields(int Item, QLineEdit* Phone1, QLineEdit* Phone2, QLineEdit* Uri, QLabel* LPhone1,
                          QLabel* LPhone2, QLabel* LUri, QPushButton* Advanced);
// The General book takes Adding more contacts; else the user is told the limit.
bool GeneralBookTakes(QWidget* Parent, TContactBooksStore& Store, int Adding);
} // namespace books
} // namespace corvane

class TfmNewContact : public QDialog {
    Q_OBJECT
public:
    // PreselectedBook: the device id ticked at start besides "General" (0: none).
    TfmNewContact(QWidget* Owner, corvane::TContactBooksStore& Store, int PreselectedBook, const TBookList& Books,
                  const QString& Caption);
    ~TfmNewContact() override;

    // (device id, its one-contact list) for a device book; (none, none) once the General book was written.
    std::function<void(std::optional<int> DeviceId, TContactList* Contacts)> OnAddContacts;

    TfmBooksManagementAdvance* Advanced() const { return m_advanced; }
    int ConfiguredInterface() const { return m_configured; }

private:
    void InterfaceChanged();
    void OpenAdvanced();
    void Add();
    void ApplyHeight();

    std::unique_ptr<Ui::TfmNewContact> ui;
    corvane::TContactBooksStore& m_store;
    TfmBooksManagementAdvance* m_advanced = nullptr;
    int m_configured = 0;
};
