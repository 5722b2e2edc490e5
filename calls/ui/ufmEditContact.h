#pragma once
// The fields of one existing contact; a General contact also its interface's
// settings (Advanced). "Apply" hands the contact to the books manager and closes.
#include "protocol/uCorvaneBrisalClassesBooks.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class TfmBooksManagementAdvance;
namespace Ui {
class TfmEditContact;
}
namespace corvane {
class TContactBooksStore;
}

class TfmEditContact : public QDialog {
    Q_OBJECT
public:
    // DeviceId: the contact's device book, none for the General book.
    TfmEditContact(QWidget* Owner, corvane::TContactBooksStore& Store, const QString& Caption,
                   std::optional<int> DeviceId, const TContact& Contact);
    ~TfmEditContact() override;

    // What became of a change: written; refused (told to the user), the
    // dialog stays open; or the contact as it was opened is no longer in its
    // book (told), nothing written and the dialog closes.
    enum class TResult { Written, Refused, Gone };
    // Edited: the contact as typed; Original: as it was when the dialog opened.
    std::function<TResult(std::optional<int> DeviceId, const TContact& Edited, const TContact& Original)>
        OnModifyContact;

    TfmBooksManagementAdvance* Advanced() const { return m_advanced; }

private:
    void InterfaceChanged();
    void Apply();

    std::unique_ptr<Ui::TfmEditContact> ui;
    corvane::TContactBooksStore& m_store;
    std::optional<int> m_deviceId;
    TContact m_contact;
    TfmBooksManagementAdvance* m_advanced = nullptr;
    int m_configured = 0;
};
