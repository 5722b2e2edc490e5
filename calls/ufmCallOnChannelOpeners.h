#pragma once
// The windows that the call dialog opens but that are built elsewhere: the
// contact-book picker (the contact books manager) and the General
// configuration window of the device. Their builders fill these openers; while
// one is empty its button opens nothing.
#include <QString>

#include <functional>

class QWidget;
class TContact;
class TContactList;
class TCorvane;

namespace corvane {

// What the call dialog needs of the contact-book picker.
class TContactPickerPort {
public:
    virtual ~TContactPickerPort() = default;
    // The picker's window; freed with the call dialog, which is its owner and
    // hears its closing (corvane::WhenClosed).
    virtual QWidget* Window() = 0;
    // Re-reads the book that is shown.
    virtual void RefreshSelectedBook() = 0;

    std::function<void(const TContact& Contact)> OnContactSelected;
    // Changes to the device's book, which the call dialog sends through the device.
    std::function<void(int IdCorvaneDDBB, TContactList& Contacts)> OnAddContacts;
    std::function<void(int IdCorvaneDDBB, TContactList& Contacts)> OnModifyContacts;
    std::function<void(int IdCorvaneDDBB, TContactList& Contacts)> OnDeleteContacts;
};

struct TContactPickerRequest {
    QWidget* Owner = nullptr;      // the call dialog or the advanced channel settings
    TCorvane* Device = nullptr;    // whose book is shown
    int IdCorvaneDDBB = -1;
    QString Caption;               // the device's description
    int InterfaceFilter = -1;      // the call type code whose contacts are offered; -1 for all
};

using TContactPickerFactory = std::function<TContactPickerPort*(const TContactPickerRequest& Request)>;
// The General configuration window of the device's model, owned by Owner; none for a model without one.
using TGeneralWindowFactory = std::function<QWidget*(QWidget* Owner, TCorvane* Device)>;

// The program's openers. The main window fills the contact picker (the
// contact books manager on the open installation, the device's book only)
// while it exists; an empty one opens nothing.
TContactPickerFactory& CallDialogContactPicker();
TGeneralWindowFactory& CallDialogGeneralWindow();

} // namespace corvane
