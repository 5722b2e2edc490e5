/*
 * Collects one contact and stores it in the ticked books, General or devices, then stays open for
 * the next. The tree nodes carry the book ids that Add reads back, and General must stay the first
 * node. Accepting the Advanced dialog records in m_configured the interface its settings belong
 * to, and Add compares that with the combo box. Add checks the input, the device links and the
 * room in the General book before its first write, so a refusal at that stage leaves the books
 * untouched.
 */
#include "calls/ui/ufmNewContact.h"

#include "calls/uContactBookRules.h"
#include "calls/ui/ufmBooksManagementAdvance.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "storage/uContactBooksStore.h"
#include "ui_ufmNewContact.h"

#include <QRegularExpressionValidator>

#include <algorithm>

using namespace corvane;
using namespace corvane::books;

namespace {
// Holds the book id on a tree node: 0 for General, otherwise the device id.
constexpr int kBookRole = Qt::UserRole;
}

namespace corvane::books {
void ApplyInterfaceFields(int Item, QLineEdit* Phone1, QLineEdit* Phone2, QLineEdit* Uri, QLabel* LPhone1,
                          QLabel* LPhone2, QLabel* LUri, QPushButton* Advanced)
{
    // Fields, labels and button follow one FieldsFor result, so a label is enabled exactly when
    // its field is.
    const TContactFields f = FieldsFor(Item);
    Advanced->setEnabled(f.Advanced);
    Phone1->setEnabled(f.Phone1);
    Phone2->setEnabled(f.Phone2);
    Uri->setEnabled(f.Uri);
    LPhone1->setEnabled(f.Phone1);
    LPhone2->setEnabled(f.Phone2);
    LUri->setEnabled(f.Uri);
    LUri->setText(f.UriLabel);
}
} // namespace corvane::books

TfmNewContact::TfmNewContact(QWidget* Owner, TContactBooksStore& Store, int PreselectedBook, const TBookList& Books,
                             const QString& Caption)
    : QDialog(Owner)
    , ui(std::make_unique<Ui::TfmNewContact>())
    , m_store(Store)
{
    ui->setupUi(this);
    if (!Caption.isEmpty())
        setWindowTitle(QStringLiteral("New contact - ") + Caption);
    auto* phone = new QRegularExpressionValidator(QRegularExpression(PhonePattern()), this);
    ui->ePhone1->setValidator(phone);
    ui->ePhone2->setValidator(phone);

    auto* general = new QTreeWidgetItem(ui->tv1, {QStringLiteral("General")});
    general->setData(0, kBookRole, 0);
    general->setCheckState(0, Qt::Checked);
    for (int i = 0; i < Books.Count(); ++i) {
        const TBook* book = Books.At(i);
        auto* node = new QTreeWidgetItem(ui->tv1, {book->Name});
        node->setData(0, kBookRole, book->Id);
        node->setCheckState(0, book->Id == PreselectedBook ? Qt::Checked : Qt::Unchecked);
    }
    // A click anywhere on a node flips its tick, the square included: the
    // view itself flips nothing, or a click on the square would flip it twice.
    for (int i = 0; i < ui->tv1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = ui->tv1->topLevelItem(i);
        node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
    }
    connect(ui->tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Node, int) {
        if (!ui->tv1->isEnabled())
            return;
        Node->setCheckState(0, Node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    // Connected after the nodes are built, so setting them up triggers nothing; the direct call at
    // the end of the constructor sets the first state.
    connect(ui->tv1, &QTreeWidget::itemChanged, this, [this] { ApplyHeight(); });

    m_advanced = new TfmBooksManagementAdvance(this, m_store, 0, false);
    // Cancelling leaves m_configured at the interface accepted before, or at 0 if there was none.
    connect(m_advanced, &QDialog::finished, this, [this](int Result) {
        if (Result == QDialog::Accepted)
            m_configured = m_advanced->Interface();
    });
    connect(ui->cbInterface, &QComboBox::currentIndexChanged, this, [this] { InterfaceChanged(); });
    connect(ui->btadvanced, &QPushButton::clicked, this, [this] { OpenAdvanced(); });
    connect(ui->BAdd, &QPushButton::clicked, this, [this] { Add(); });
    connect(ui->B3, &QPushButton::clicked, this, &QDialog::reject);
    InterfaceChanged();
    ApplyHeight();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
TfmNewContact::~TfmNewContact() = default;

namespace corvane::books {
bool GeneralBookTakes(QWidget* Parent, TContactBooksStore& Store, int Adding)
{
    int held = 0;
    // A failed count has to end here: held would still be 0 and the limit would be judged as if
    // the book were empty.
    if (!Reported(Parent, QStringLiteral("Reading the General contacts"), [&] { held = Store.ContactCount(0); }))
        return false;
    const QString refusal = GeneralBookRefusal(held, Adding);
    if (refusal.isEmpty())
        return true;
    MessageService::Tell(Parent, refusal);
    return false;
}
} // namespace corvane::books

void TfmNewContact::ApplyHeight()
{
    bool device = false;
    // Starts at 1 to pass over General, which is node 0: the warning shows as soon as one device
    // book is ticked.
    for (int i = 1; i < ui->tv1->topLevelItemCount(); ++i)
        device = device || ui->tv1->topLevelItem(i)->checkState(0) == Qt::Checked;
    ui->LWarning->setVisible(device);
}

void TfmNewContact::InterfaceChanged()
{
    ApplyInterfaceFields(ui->cbInterface->currentIndex(), ui->ePhone1, ui->ePhone2, ui->eURI, ui->LPhone1, ui->LPhone2,
                         ui->LURI, ui->btadvanced);
}

void TfmNewContact::OpenAdvanced()
{
    // When SetInterface turns the item down, nothing opens. open() returns at once; the outcome
    // arrives through the finished connection made in the constructor.
    if (m_advanced->SetInterface(ui->cbInterface->currentIndex())) {
        corvane::GiveFocusBackOnClose(m_advanced, this);
        m_advanced->open();
    }
}

void TfmNewContact::Add()
{
    const int item = ui->cbInterface->currentIndex();
    std::vector<QTreeWidgetItem*> ticked;
    for (int i = 0; i < ui->tv1->topLevelItemCount(); ++i)
        if (ui->tv1->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked.push_back(ui->tv1->topLevelItem(i));
    // The description is required, plus at least one of the two numbers or the URI.
    const bool filled = !ui->eDesc->text().isEmpty()
        && (!ui->ePhone1->text().isEmpty() || !ui->ePhone2->text().isEmpty() || !ui->eURI->text().isEmpty());
    // m_configured starts at 0, so item 0 passes without Advanced having been opened. Item 3 is
    // refused until Advanced was accepted for 3, and moving on to 4 is refused again until it was
    // accepted for 4.
    if (ticked.empty() || !filled || item != m_configured) {
        MessageService::Tell(this, QStringLiteral("Please, make sure that:\n\r1) At least one equipment or the General "
                                                  "option is selected to store the new contact.\n\r2) At least one of "
                                                  "the required fields is filled in.\n\r3) The Advanced settings are "
                                                  "configured when a particular interface is selected."));
        return;
    }
    // A device whose link is down would lose its copy: nothing is stored in
    // any book and what was typed stays, as the other book commands do.
    for (QTreeWidgetItem* node : ticked) {
        const int book = node->data(0, kBookRole).toInt();
        bool connected = true;
        // Book 0 has no link to check and keeps connected at true. A failed read ends the whole
        // Add, since the state is then unknown.
        if (book != 0
            && !Reported(this, QStringLiteral("Reading the device's state"),
                         [&] { connected = m_store.IsDeviceConnected(book); }))
            return;
        if (!connected) {
            MessageService::Tell(this, QStringLiteral("Equipment disconnected."));
            return;
        }
    }
    const bool general = std::any_of(ticked.begin(), ticked.end(),
                                     [](QTreeWidgetItem* n) { return n->data(0, kBookRole).toInt() == 0; });
    if (general && !GeneralBookTakes(this, m_store, 1))
        return;
    // Freezes the ticks while the handlers run: the click handler ignores a disabled tree.
    ui->tv1->setEnabled(false);
    TContact contact;
    contact.Name = ui->eDesc->text();
    contact.Phone1 = ui->ePhone1->text();
    contact.Phone2 = ui->ePhone2->text();
    contact.Uri = ui->eURI->text();
    contact.InterfaceId = item;
    // OnAddContacts may destroy the dialog. contact and ticked are locals, and the loop leaves
    // before it touches another node once self is null.
    const QPointer<TfmNewContact> self(this);
    for (QTreeWidgetItem* node : ticked) {
        const int book = node->data(0, kBookRole).toInt();
        if (book != 0) {
            // A fresh list for each device book; it dies at the end of this block, so the handler
            // must take what it needs during the call.
            TContactList list;
            list.AddContact(QString(), contact.Name, contact.InterfaceId, contact.Phone1, contact.Phone2, contact.Uri, -1);
            if (OnAddContacts)
                OnAddContacts(book, &list);
        } else {
            // Item 0 has no Advanced settings and starts from default data; InterfaceId is set
            // afterwards in both cases.
            TGeneralContactData data = item != 0 ? m_advanced->Data(item) : TGeneralContactData{};
            data.InterfaceId = item;
            Reported(this, QStringLiteral("Adding the contact %1").arg(contact.Name),
                     [&] { m_store.AddGeneralContact(contact, data); });
            if (self && OnAddContacts)
                OnAddContacts(std::nullopt, nullptr);
        }
        if (!self)
            return;
    }
    ui->tv1->setEnabled(true);
    // The ticks and the interface stay as they are for the next contact.
    for (QLineEdit* e : {ui->eDesc, ui->ePhone1, ui->ePhone2, ui->eURI})
        e->clear();
}
