/*
 * Shows contact books in one window: device books in one tree, the General book (id 0) in another,
 * and the chosen book's contacts in a grid behind a text filter. The store is where books are read
 * from, and General changes are written straight to it. Device changes leave through the
 * OnAddContacts, OnModifyContacts and OnDeleteContacts callbacks, which BindToFleet or
 * BindToDevice connect to a device whose signals then make the window read the book again.
 * m_shownBook says which book the grid holds, m_loading mutes the grid's own edit signal while
 * code fills it, and m_closed stops answers that arrive after closing. Questions are answered in
 * callbacks, so handlers copy the contacts first and check the book and the link again before
 * acting. An interface filter has to be set before the first show, which decides the book to open
 * on.
 */
#include "calls/ui/ufmBooksManagementII.h"

#include "calls/uContactBookRules.h"
#include "calls/uContactCsv.h"
#include "calls/ui/uContactsModels.h"
#include "calls/ui/ufmBooksExcelImport.h"
#include "calls/ui/ufmEditContact.h"
#include "calls/ui/ufmNewContact.h"
#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/ui/uWindowKit.h"
#include "protocol/ui/uViewFit.h"
#include "device/ui/uFileDialogService.h"
#include "storage/uContactBooksStore.h"
#include "ui_ufmBooksManagementII.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QToolButton>

#include <algorithm>

using namespace corvane;
using namespace corvane::books;

namespace {
// Item data role holding the book's id: the device id for a device book, 0 for General.
// DeviceOfNode reads it back.
constexpr int kBookRole = Qt::UserRole;
// Used both as the default for the stored width and as the fallback when the splitter reports no
// sizes at closing.
constexpr int kLeftWidth = 220;
const QString kSection = QStringLiteral("GENERAL");
} // namespace

// Builds the window and fills the book trees; no contacts are read until the first showEvent.
// AllBooks lists the books of every device and makes a double click edit; otherwise DeviceId's
// book is listed and a double click picks a contact.
TfmBooksManagementII::TfmBooksManagementII(QWidget* Owner, int DeviceId, const TdmADOConnection& Connection,
                                           bool AllBooks, const QString& Caption)
    : QWidget(Owner, corvane::kOverOpenerWindow)
    , ui(std::make_unique<Ui::TfmBooksManagementII>())
    , m_store(std::make_unique<TContactBooksStore>(Connection))
    , m_deviceId(DeviceId)
    , m_allBooks(AllBooks)
{
    ui->setupUi(this);
    // Closing frees the window, so code that resumes after a callback or a question has to check
    // that it still exists or is still open.
    setAttribute(Qt::WA_DeleteOnClose);
    m_settings.SaveInRegistry = true;
    if (!Caption.isEmpty()) {
        setWindowTitle(Caption);
        SetPlainText(ui->LEquipment, Caption);
    }

    // Toolbar: "Load / Save " loads; its menu offers both.
    auto* menu = new QMenu(this);
    menu->addAction(ui->LoadfromExcelfile1);
    menu->addAction(ui->SavetoExcelfile1);
    ui->BExcel->setMenu(menu);
    for (QAction* a : {ui->BNewContactAnt, ui->BEditContacANT, ui->BDeleteContactANt, ui->tbDuplicate, ui->BExcel,
                       ui->BClose1ANT})
        ui->ToolBar->addAction(a);
    // The button exists once its action is on the toolbar, so this has to follow the loop above.
    // MenuButtonPopup keeps the plain click for the action and opens the menu from the arrow.
    if (auto* b = qobject_cast<QToolButton*>(ui->ToolBar->widgetForAction(ui->BExcel)))
        b->setPopupMode(QToolButton::MenuButtonPopup);

    m_model = new TContactsModel(this);
    m_proxy = new TDescriptionFilter(this);
    m_proxy->setSourceModel(m_model);
    // The model is set before the column widths and before the selection model is connected below:
    // widths need existing columns, and setModel gives the view a new selection model.
    ui->cxGrid2->setModel(m_proxy);
    ui->cxGrid2->horizontalHeader()->setStretchLastSection(true);
    ui->cxGrid2->setColumnWidth(TContactsModel::ColIcon, 24);
    ui->cxGrid2->verticalHeader()->hide();
    // A double click belongs to the window (edit or pick); cells are edited by key or a second click.
    ui->cxGrid2->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    ui->cxGrid2->setItemDelegate(new TContactFieldDelegate(this));
    for (QTreeWidget* tree : {ui->Tv1, ui->tv2}) {
        tree->setAcceptDrops(true);
        tree->viewport()->setAcceptDrops(true);
        // Drag events of an item view arrive at its viewport, so the filter sits there and not on
        // the tree itself.
        tree->viewport()->installEventFilter(this);
    }

    connect(ui->BNewContactAnt, &QAction::triggered, this, [this] { NewContact(); });
    connect(ui->BEditContacANT, &QAction::triggered, this, [this] { EditContact(); });
    connect(ui->BDeleteContactANt, &QAction::triggered, this, [this] { DeleteContacts(); });
    connect(ui->tbDuplicate, &QAction::triggered, this, [this] { DuplicateContact(); });
    connect(ui->BExcel, &QAction::triggered, this, [this] { LoadFromCsv(); });
    connect(ui->LoadfromExcelfile1, &QAction::triggered, this, [this] { LoadFromCsv(); });
    connect(ui->SavetoExcelfile1, &QAction::triggered, this, [this] { SaveToCsv(); });
    connect(ui->BClose1ANT, &QAction::triggered, this, &QWidget::close);
    corvane::CloseOnEscape(this, ui->BClose1ANT);
    // Both signals are needed. Each tree keeps its own current item, so clicking the same device
    // book after a look at General changes no current item and only itemClicked fires; moving by
    // keyboard fires only currentItemChanged.
    connect(ui->Tv1, &QTreeWidget::itemClicked, this, [this] { RefreshSelectedBookAt(0); });
    connect(ui->Tv1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Item) {
        // Item is null when the current item goes away, for instance when the tree is cleared.
        // m_loading holds back the read while LoadBooks picks its first node.
        if (Item && !m_loading)
            RefreshSelectedBookAt(0);
    });
    connect(ui->tv2, &QTreeWidget::itemClicked, this, [this] { ShowGeneralBook(); });
    connect(ui->EdFilter, &QLineEdit::textChanged, this, [this](const QString& Text) {
        m_proxy->SetText(Text);
        ShowDetail();
    });
    connect(ui->cxGrid2, &QAbstractItemView::doubleClicked, this, [this] { RowDoubleClicked(); });
    connect(ui->cxGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowDetail(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { ShowDetail(); });
    // Handles an edit made in a grid cell. The model already holds the new text, so the edited
    // contact is passed as its own original: ContactModified looks for the row as it stands now.
    // Before is kept to undo a refused change.
    connect(m_model, &TContactsModel::rowEdited, this, [this](int Row, const TContact& Before) {
        if (m_loading || Row < 0 || Row >= int(m_model->Contacts().size()))
            return;
        const TContact contact = m_model->At(Row);
        const int book = m_shownBook;
        // The row holds the contact as the user left it.
        const bool taken = ContactModified(book == 0 ? std::nullopt : std::optional<int>(book), contact, contact)
            == TfmEditContact::TResult::Written;
        // A device row already shows the new values, so nothing is left to do here. General goes
        // on, because its order may have changed with the edit.
        if (taken && book != 0)
            return;
        // Once the grid's editor has finished: the General book shown again in
        // its order, or a refused row put back as it was.
        QMetaObject::invokeMethod(this, [this, book, taken, contact, Before] {
            if (m_closed || book != m_shownBook)
                return;
            if (book == 0)
                ShowGeneralBook();
            // The row number from the signal may be out of date after the reload, so the contact
            // is looked up again by its content.
            const std::vector<int> rows = RowsOfContacts(m_model->Contacts(), {contact});
            if (rows.empty())
                return;
            if (!taken) {
                // Replace runs muted so that putting the old values back is not taken for another
                // user edit.
                m_loading = true;
                m_model->Replace(rows.front(), Before);
                m_loading = false;
                ShowDetail();
            }
            // Rows here are source rows, while the grid shows the proxy. With a text filter hiding
            // source rows 0 and 1, source row 2 is grid row 0, so the index has to be mapped.
            ui->cxGrid2->setCurrentIndex(m_proxy->mapFromSource(m_model->index(rows.front(), 1)));
        }, Qt::QueuedConnection);
    });

    ui->Splitter->setSizes({m_settings.ReadInteger(kSection, QStringLiteral("CONTACT_LEFT_W"), kLeftWidth), 600});
    m_model->SetEditable(m_settings.ReadBool(kSection, QStringLiteral("CONTACT_GRID_EDT"), true));
    LoadBooks();
}

// An owner can destroy the window without a close event, so the flag is set here as well as in
// closeEvent.
TfmBooksManagementII::~TfmBooksManagementII()
{
    m_closed = true;
}

// Fills both trees. The first device book is made current under m_loading, so its contacts are not
// read here; showEvent does that once the window knows whether it has an interface filter.
void TfmBooksManagementII::LoadBooks()
{
    SetPlainText(ui->LGauge, QString());
    ui->Tv1->clear();
    ui->tv2->clear();
    Reported(this, QStringLiteral("Reading the contact books"), [&] {
        m_books.Clear();
        // -1 asks for the books of every device, any other value for that device's own.
        m_store->ReadBooks(m_books, m_allBooks ? -1 : m_deviceId);
        m_loading = true;
        for (int i = 0; i < m_books.Count(); ++i) {
            const TBook* book = m_books.At(i);
            auto* node = new QTreeWidgetItem(ui->Tv1, {book->Name});
            node->setData(0, kBookRole, book->Id);
            // A book whose device is offline stays selectable and readable; it is only greyed.
            // Changes to it are stopped later by BookTakesChanges.
            if (!m_store->IsDeviceConnected(book->Id)) {
                node->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
                node->setToolTip(0, QStringLiteral("Disconnected"));
            }
        }
        if (ui->Tv1->topLevelItemCount() > 0)
            ui->Tv1->setCurrentItem(ui->Tv1->topLevelItem(0));
        m_loading = false;
    });
    // Added outside the reported read, so the General node is present even if reading the device
    // books failed. ShowGeneralBook and EditContact rely on it being the top item.
    auto* general = new QTreeWidgetItem(ui->tv2, {QStringLiteral("General")});
    general->setData(0, kBookRole, 0);
}

void TfmBooksManagementII::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Qt sends a show event again after the window was hidden or minimized. Without this guard the
    // user would lose the book and row they were on.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Opens on the book it highlights: the device book selected in the list
    // (the opener's device, or the first), else the General book, which an
    // interface filter is for.
    if (ui->Tv1->currentItem() && !m_filterOn) {
        ui->Tv1->setFocus();
        ui->Tv1->currentItem()->setSelected(true);
        RefreshSelectedBookAt(0);
        return;
    }
    ui->Tv1->clearSelection();
    ui->tv2->setFocus();
    ui->tv2->setCurrentItem(ui->tv2->topLevelItem(0));
    ShowGeneralBook();
}

// Copies the contacts into the model, leaving out those of other interfaces when Filtered is set.
// It passes m_shownBook to the model, so callers have to set that first. m_loading is raised
// around the reset so that no row change counts as a user edit.
void TfmBooksManagementII::FillRows(const TContactList& Contacts, bool Filtered)
{
    std::vector<TContact> rows;
    rows.reserve(size_t(Contacts.Count()));
    for (int i = 0; i < Contacts.Count(); ++i) {
        const TContact* c = Contacts.At(i);
        if (!Filtered || PassesInterfaceFilter(c->InterfaceId, m_filterCode))
            rows.push_back(*c);
    }
    m_loading = true;
    m_model->SetContacts(std::move(rows), m_shownBook);
    m_loading = false;
}

// Called on the device signals connected in BindToFleet and BindToDevice. It keeps the current row
// number across the read.
void TfmBooksManagementII::RefreshSelectedBook()
{
    // A device book the device changed is read again; the General book is this window's own.
    if (m_shownBook != 0)
        RefreshSelectedBookAt(CurrentSourceRow());
}

// Reads the device book of the tree's current node into the grid and puts the cursor at Row. The
// book id is taken from the tree, not from the caller, so the tree's current item has to be right
// beforehand.
void TfmBooksManagementII::RefreshSelectedBookAt(int Row)
{
    QTreeWidgetItem* node = ui->Tv1->currentItem();
    m_shownBook = 0;
    SetPlainText(ui->LSelected, QString());
    ui->Gauge->setValue(0);
    if (!node)
        return;
    const int id = DeviceOfNode(node);
    Reported(this, QStringLiteral("Reading the contact book"), [&] {
        TContactList contacts;
        m_store->ReadContacts(id, contacts);
        SetPlainText(ui->LSelected, node->text(0));
        // Set before FillRows, which hands the id on to the model.
        m_shownBook = id;
        // Clearing the field also clears the proxy's text through textChanged, so the new book
        // appears in full.
        ui->EdFilter->clear();
        FillRows(contacts, false);
        // The bar stops at the size of a device book while the label next to it gives the real
        // count.
        ui->Gauge->setValue(std::min(contacts.Count(), kDeviceBookSize));
        SetPlainText(ui->LGauge, FreeText(contacts.Count()));
        ui->Gauge->setVisible(true);
        ui->LGauge->setVisible(true);
    });
    // Row may be -1 (nothing was current) or past the end after a deletion. With 5 rows left, Row
    // 7 becomes 4 and Row -1 becomes 0. An empty grid has no row to select.
    if (m_proxy->rowCount() > 0)
        ui->cxGrid2->setCurrentIndex(m_proxy->index(std::clamp(Row, 0, m_proxy->rowCount() - 1), 1));
}

// Reads the General book, narrowed by the interface filter when one is on, and puts the cursor on
// grid row Row or the last row if there are fewer. With 4 rows, Row 9 selects row 3. The gauge is
// hidden because it measures against the device book size.
void TfmBooksManagementII::ShowGeneralBook(int Row)
{
    QTreeWidgetItem* node = ui->tv2->topLevelItem(0);
    QString caption = node ? node->text(0) : QStringLiteral("General");
    if (m_filterOn)
        caption += FilterCaption(m_filterCode);
    SetPlainText(ui->LSelected, caption);
    m_shownBook = 0;
    Reported(this, QStringLiteral("Reading the General contacts"), [&] {
        TContactList contacts;
        m_store->ReadContacts(0, contacts);
        FillRows(contacts, m_filterOn);
    });
    ui->Gauge->setVisible(false);
    ui->LGauge->setVisible(false);
    if (m_proxy->rowCount() > 0)
        ui->cxGrid2->setCurrentIndex(m_proxy->index(Row > 0 ? std::min(Row, m_proxy->rowCount() - 1) : 0, 1));
}

// Takes effect on the next ShowGeneralBook. Called before the first show, it also makes the window
// open on General and not on a device book. Device books are shown without this filter.
void TfmBooksManagementII::SetInterfaceFilter(int Code)
{
    m_filterCode = Code;
    m_filterOn = true;
}

// Walks the proxy, not the model, so the result holds just the rows the text filter leaves, in the
// order the grid shows them. SaveToCsv writes exactly these.
std::vector<TContact> TfmBooksManagementII::ShownContacts() const
{
    std::vector<TContact> out;
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        out.push_back(m_model->At(m_proxy->mapToSource(m_proxy->index(r, 0)).row()));
    return out;
}

QString TfmBooksManagementII::SelectedCaption() const
{
    return ui->LSelected->text();
}

QDialog* TfmBooksManagementII::NewContactDialog() const
{
    return m_new.data();
}

QDialog* TfmBooksManagementII::EditContactDialog() const
{
    return m_edit.data();
}

QDialog* TfmBooksManagementII::ImportWizard() const
{
    return m_import.data();
}

// Runs on cursor moves, filter changes and model resets, so the labels are emptied whenever no row
// is current.
void TfmBooksManagementII::ShowDetail()
{
    const int row = CurrentSourceRow();
    const bool any = row >= 0;
    SetPlainText(ui->LPhone1, any ? m_model->At(row).Phone1 : QString());
    SetPlainText(ui->LPhone2, any ? m_model->At(row).Phone2 : QString());
    SetPlainText(ui->LUri, any ? m_model->At(row).Uri : QString());
}

// Gives model row numbers in ascending order. selectedRows counts rows selected across their full
// width, so when there are none the current row stands in for the selection.
std::vector<int> TfmBooksManagementII::SelectedSourceRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& i : ui->cxGrid2->selectionModel()->selectedRows())
        rows.push_back(m_proxy->mapToSource(i).row());
    if (rows.empty() && CurrentSourceRow() >= 0)
        rows.push_back(CurrentSourceRow());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The model row under the cursor, or -1. Use this with m_model->At; the grid's own row number
// differs as soon as the proxy hides or reorders rows.
int TfmBooksManagementII::CurrentSourceRow() const
{
    const QModelIndex current = ui->cxGrid2->currentIndex();
    if (!current.isValid())
        return -1;
    return m_proxy->mapToSource(current).row();
}

int TfmBooksManagementII::DeviceOfNode(QTreeWidgetItem* Node) const
{
    return Node ? Node->data(0, kBookRole).toInt() : -1;
}

QString TfmBooksManagementII::BookName() const
{
    if (m_shownBook == 0)
        return QStringLiteral("General Contacts");
    QTreeWidgetItem* node = ui->Tv1->currentItem();
    return node ? node->text(0) : QString();
}

// ---- toolbar

void TfmBooksManagementII::NewContact()
{
    if (m_new)
        return;
    // 0 preselects General, a positive id a device book, and -1 means no book. The value is
    // captured, so what happens at closing depends on the book shown at opening.
    const int preselected = m_shownBook == 0 ? 0 : (ui->Tv1->currentItem() ? DeviceOfNode(ui->Tv1->currentItem()) : -1);
    OpenOnce<QDialog>(m_new, this, {ui->BNewContactAnt}, [&]() -> QDialog* {
        auto* dialog = new TfmNewContact(this, *m_store, preselected, m_books, windowTitle());
        dialog->OnAddContacts = [this](std::optional<int> DeviceId, TContactList* Contacts) {
            ContactsAdded(DeviceId, Contacts);
        };
        return dialog;
    }, TOpenMode::Modal, [this, preselected] {
        if (preselected == 0 && !m_closed)
            ShowGeneralBook();
        raise();
    });
}

void TfmBooksManagementII::EditContact()
{
    const int row = CurrentSourceRow();
    if (row < 0 || m_edit)
        return;
    // Two row numbers are in use: row finds the contact in the model, viewRow is the grid position
    // to return to after General is read again.
    const int viewRow = ui->cxGrid2->currentIndex().row();
    const bool general = m_shownBook == 0;
    const QString caption = general ? ui->tv2->topLevelItem(0)->text(0)
                                    : (ui->Tv1->currentItem() ? ui->Tv1->currentItem()->text(0) : QString());
    const std::optional<int> device = general ? std::nullopt : std::optional<int>(m_shownBook);
    // A copy, because a device signal can refill the model while the dialog is open. The dialog
    // returns it as Original, and ContactModified uses it to find the row again.
    const TContact contact = m_model->At(row);
    OpenOnce<QDialog>(m_edit, this, {ui->BEditContacANT}, [&]() -> QDialog* {
        auto* dialog = new TfmEditContact(this, *m_store, caption, device, contact);
        dialog->OnModifyContact = [this](std::optional<int> DeviceId, const TContact& Edited, const TContact& Original) {
            return ContactModified(DeviceId, Edited, Original);
        };
        return dialog;
    }, TOpenMode::Modal, [this, general, viewRow] {
        if (general && m_shownBook == 0 && !m_closed)
            ShowGeneralBook(viewRow);
        raise();
    });
}

// Asks first, then deletes those chosen contacts that are still in the book unchanged. The names
// of the others are told to the user.
void TfmBooksManagementII::DeleteContacts()
{
    const std::vector<int> rows = SelectedSourceRows();
    if (rows.empty() || (m_shownBook != 0 && !ui->Tv1->currentItem()))
        return;
    const int book = m_shownBook;
    if (!BookTakesChanges(book))
        return;
    // The contacts themselves are kept: the book may be read again while the question is open.
    std::vector<TContact> chosen;
    for (int r : rows)
        chosen.push_back(m_model->At(r));
    const QString text = QStringLiteral("Do you want to delete %1 contact(s) from\r%2 ?").arg(rows.size()).arg(BookName());
    MessageService::Ask(this, text, MessageService::TButtons::OkCancel, [this, chosen, book](bool Ok) {
        // The answer can come much later: the window may have closed, another book may be shown,
        // or the link may have dropped since the first check.
        if (!Ok || m_closed || book != m_shownBook || !BookTakesChanges(book))
            return;
        // A row holding the object name but other texts is another contact the
        // device created after the chosen one went: it is not deleted.
        std::vector<int> still;
        QStringList gone;
        for (const TContact& c : chosen) {
            const auto& rows = m_model->Contacts();
            const auto found = std::find_if(rows.begin(), rows.end(),
                                            [&c](const TContact& r) { return SameContactUnchanged(r, c); });
            if (found == rows.end())
                gone << c.Name;
            else
                still.push_back(int(found - rows.begin()));
        }
        // The chosen contacts may now sit in a different order than when they were picked, so the
        // row numbers are sorted again before removal.
        std::sort(still.begin(), still.end());
        if (!gone.isEmpty())
            MessageService::Tell(this, GoneContactsText(gone, BookName()));
        if (still.empty())
            return;
        // Filled before RemoveRows, since the row numbers in still are valid only until the rows
        // go.
        TContactList list;
        for (int r : still) {
            const TContact& c = m_model->At(r);
            list.AddContact(c.ObjectName, c.Name, c.InterfaceId, c.Phone1, c.Phone2, c.Uri, c.Id);
        }
        m_model->RemoveRows(still);
        // For a device book the deletion is handed to the opener's callback. General contacts are
        // deleted from the store by id.
        if (book != 0) {
            if (OnDeleteContacts)
                OnDeleteContacts(book, list);
            return;
        }
        Reported(this, QStringLiteral("Deleting General contacts"), [&] {
            for (int i = 0; i < list.Count(); ++i)
                m_store->DeleteContact(list.At(i)->Id);
        });
    });
}

void TfmBooksManagementII::DuplicateContact()
{
    const int row = CurrentSourceRow();
    if (row < 0 || (m_shownBook != 0 && !ui->Tv1->currentItem()))
        return;
    const TContact contact = m_model->At(row);
    const int book = m_shownBook;
    if (!BookTakesChanges(book) || (book == 0 && !GeneralBookTakes(this, *m_store, 1)))
        return;
    MessageService::Ask(this, QStringLiteral("Do you want a copy of this contact?"), MessageService::TButtons::YesNo,
                        [this, contact, book](bool Yes) {
        // Repeats the checks made before the question, since link, shown book and free room in
        // General may all have changed meanwhile.
        if (!Yes || m_closed || book != m_shownBook || !BookTakesChanges(book)
            || (book == 0 && !GeneralBookTakes(this, *m_store, 1)))
            return;
        if (book != 0) {
            TContactList list;
            // An empty object name and id -1 mark a contact that does not exist on the device yet.
            // Copying "Anna" sends a new "copy_Anna" with the same phones and URI.
            list.AddContact(QString(), QStringLiteral("copy_") + contact.Name, contact.InterfaceId, contact.Phone1,
                            contact.Phone2, contact.Uri, -1);
            if (OnAddContacts)
                OnAddContacts(book, list);
            return;
        }
        Reported(this, QStringLiteral("Copying a General contact"), [&] { m_store->DuplicateContact(contact.Id); });
        ShowGeneralBook();
    });
}

// Tells whether Book can be changed now. General has no link to check and is always accepted; a
// device book needs its device connected, and a failed read of that state counts as no. The user
// is told when the device is offline, so callers just return.
bool TfmBooksManagementII::BookTakesChanges(int Book)
{
    if (Book == 0)
        return true;
    bool connected = false;
    if (!Reported(this, QStringLiteral("Reading the device's state"),
                  [&] { connected = m_store->IsDeviceConnected(Book); }))
        return false;
    // The device's link is down: a change would go nowhere.
    if (!connected)
        MessageService::Tell(this, QStringLiteral("Equipment disconnected."));
    return connected;
}

void TfmBooksManagementII::RowDoubleClicked()
{
    const int row = CurrentSourceRow();
    if (row < 0)
        return;
    // With all books shown the window is a manager and a double click edits. Otherwise it serves
    // as a picker: the contact goes to OnContactSelected and the window closes.
    if (m_allBooks) {
        EditContact();
        return;
    }
    if (!OnContactSelected)
        return;
    const TContact contact = m_model->At(row);
    // The handler may destroy this window, so the pointer is checked before close. The contact is
    // copied for the same reason: the handler may also change the model.
    QPointer<TfmBooksManagementII> self(this);
    OnContactSelected(contact);
    if (self)
        close();
}

// ---- copying by dragging rows onto a book

bool TfmBooksManagementII::eventFilter(QObject* Watched, QEvent* Event)
{
    // Tells which tree the event belongs to; events of other objects take the default path.
    QTreeWidget* tree = Watched == ui->Tv1->viewport() ? ui->Tv1 : Watched == ui->tv2->viewport() ? ui->tv2 : nullptr;
    if (!tree)
        return QWidget::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves the
        // two cases.
        auto* e = static_cast<QDropEvent*>(Event);
        TContactRowsDrag drag;
        if (ReadContactRowsDrag(e->mimeData(), drag)) {
            // Copy is forced even if the drag proposes a move, so that the source is not asked to
            // remove its rows.
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(Event);
        TContactRowsDrag drag;
        if (!ReadContactRowsDrag(e->mimeData(), drag)) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        DropOnNode(tree->itemAt(e->position().toPoint()), drag);
        return true;
    }
    default:
        return QWidget::eventFilter(Watched, Event);
    }
}

// Copies dragged contacts into the book of Node after a question. It refuses the drag's own book,
// a disconnected target and a General book without room for the number dragged. A drop beside the
// nodes gives a null Node and does nothing.
void TfmBooksManagementII::DropOnNode(QTreeWidgetItem* Node, const TContactRowsDrag& Drag)
{
    if (!Node || Drag.Contacts.empty())
        return;
    // The drag's own book, whichever book this window shows.
    const int target = DeviceOfNode(Node);
    if (target == Drag.Book) {
        MessageService::Tell(this, QStringLiteral("Same book. Select another one."));
        return;
    }
    bool connected = false;
    if (!Reported(this, QStringLiteral("Reading the device's state"),
                  [&] { connected = m_store->IsDeviceConnected(target); }))
        return;
    if (!connected) {
        MessageService::Tell(this, Node->text(0) + QStringLiteral(" is disconnected. Select another one."));
        return;
    }
    if (target == 0 && !GeneralBookTakes(this, *m_store, int(Drag.Contacts.size())))
        return;
    QStringList names;
    for (const TContact& c : Drag.Contacts)
        names << c.Name;
    const QString text = CopyQuestion(names, Node->text(0), target == 0 || Drag.Book == 0);
    // Captures copies of the contacts and the target id, not the node or the drag: both may be
    // gone when the answer comes.
    MessageService::Ask(this, text, MessageService::TButtons::OkCancel, [this, copies = Drag.Contacts, target](bool Ok) {
        // The link may have gone down while the question was open.
        if (!Ok || m_closed || !BookTakesChanges(target))
            return;
        TContactList list;
        // Object name and id belong to the source book, so they are left blank and -1 here and the
        // target takes each contact as a new one.
        for (const TContact& c : copies)
            list.AddContact(QString(), c.Name, c.InterfaceId, c.Phone1, c.Phone2, c.Uri, -1);
        ContactsAdded(target == 0 ? std::nullopt : std::optional<int>(target), &list);
        if (target == 0)
            ShowGeneralBook();
    });
}

// ---- what the children report

void TfmBooksManagementII::ContactsAdded(std::optional<int> DeviceId, TContactList* Contacts)
{
    // Three cases. With a device id the list goes to the opener's callback. Without one and
    // without a list there is nothing to store, and General is just read again if shown. Without
    // one but with a list, the contacts are stored in General provided it has room for the whole
    // list; nothing is stored otherwise.
    if (DeviceId) {
        if (Contacts && OnAddContacts)
            OnAddContacts(*DeviceId, *Contacts);
        return;
    }
    if (!Contacts) {
        if (m_shownBook == 0)
            ShowGeneralBook();
        return;
    }
    if (!GeneralBookTakes(this, *m_store, Contacts->Count()))
        return;
    Reported(this, QStringLiteral("Adding General contacts"), [&] {
        for (int i = 0; i < Contacts->Count(); ++i)
            m_store->AddContact(0, *Contacts->At(i));
    });
}

// Applies one changed contact, from the edit dialog or from a grid cell. Refused means the device
// cannot take it and nothing was touched; Gone means the original is no longer in the shown book;
// Written means the row was replaced and the change passed on.
TfmEditContact::TResult TfmBooksManagementII::ContactModified(std::optional<int> DeviceId, const TContact& Edited,
                                                               const TContact& Original)
{
    using TResult = TfmEditContact::TResult;
    if (DeviceId && !BookTakesChanges(*DeviceId))
        return TResult::Refused;
    // The row as the book holds it now: a device book read again meanwhile may
    // have moved it, given it a new row id, or given its object name to a new
    // contact after it went, which is not overwritten.
    const auto& rows = m_model->Contacts();
    // The model holds only the shown book, so an edit meant for another book cannot be matched and
    // ends as Gone.
    const auto found = DeviceId.value_or(0) != m_shownBook
        ? rows.end()
        : std::find_if(rows.begin(), rows.end(),
                       [&Original](const TContact& r) { return SameContactUnchanged(r, Original); });
    if (found == rows.end()) {
        MessageService::Tell(this, GoneContactsText({Original.Name}, BookName(), QStringLiteral("changed")));
        return TResult::Gone;
    }
    const int row = int(found - rows.begin());
    TContact Contact = Edited;
    // The identity comes from the row found now, not from the edit, because the row id may have
    // changed in a reread. Sending the old one could address the wrong contact.
    Contact.ObjectName = found->ObjectName;
    Contact.Id = found->Id;
    m_loading = true;
    m_model->Replace(row, Contact);
    m_loading = false;
    TContactList list;
    list.AddContact(Contact.ObjectName, Contact.Name, Contact.InterfaceId, Contact.Phone1, Contact.Phone2, Contact.Uri,
                    Contact.Id);
    if (DeviceId) {
        if (OnModifyContacts)
            OnModifyContacts(*DeviceId, list);
        return TResult::Written;
    }
    Reported(this, QStringLiteral("Changing a General contact"), [&] { m_store->UpdateContact(Contact); });
    return TResult::Written;
}

// ---- files

void TfmBooksManagementII::SaveToCsv()
{
    // Saves the rows on view, so a text filter narrows the file too. An empty grid ends here,
    // before a file name is asked for.
    const std::vector<TContact> rows = ShownContacts();
    if (rows.empty())
        return;
    const QString path = FileDialogService::SaveFile(this, QStringLiteral("CSV Files (*.csv)"), QStringLiteral("CSV"));
    if (path.isEmpty())
        return;
    QStringList lines;
    if (m_shownBook != 0) {
        // Device and General books have different line formats; the General one also needs export
        // data from the store. If that read fails, no file is written.
        lines = csv::DeviceBookLines(rows);
    } else if (!Reported(this, QStringLiteral("Reading the General contacts"),
                         [&] { lines = csv::GeneralBookLines(rows, m_store->GeneralExport()); })) {
        return;
    }
    QByteArray bytes;
    QString error;
    if (csv::EncodeLines(lines, bytes, error)) {
        // A file its own load would refuse is not written: the one there stays.
        const bool device = m_shownBook != 0;
        if (const csv::TLoadFault fault = csv::SaveFault(bytes, device); fault != csv::TLoadFault::None) {
            MessageService::Ask(this, csv::SaveFaultText(fault, device), MessageService::TButtons::Ok, {},
                                MessageService::TIcon::Warning);
            return;
        }
        // QSaveFile writes to a temporary file and replaces the target on commit. If a step fails,
        // the existing file keeps its content and the message below gives the reason.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return;
        error = file.errorString();
    }
    MessageService::Ask(this, QStringLiteral("The contacts could not be saved to %1.\r\n%2").arg(path, error),
                        MessageService::TButtons::Ok, {}, MessageService::TIcon::Warning);
}

// Opens the import wizard for the shown book, or raises the one already open. The General wizard
// is handed the store and General is read again when it closes. The device wizard returns its
// contacts through OnAddContacts, and the grid follows when the device signals the change.
void TfmBooksManagementII::LoadFromCsv()
{
    if (m_import) {
        m_import->raise();
        return;
    }
    if (m_shownBook == 0) {
        OpenOnce<QDialog>(m_import, this, {}, [&]() -> QDialog* {
            return new TfmBooksExcelImport(this, std::nullopt, *m_store, QStringLiteral("General"));
        }, TOpenMode::Modal, [this] {
            if (!m_closed && m_shownBook == 0)
                ShowGeneralBook();
        });
        return;
    }
    // Kept in a local so that the wizard stays tied to this book even if another one is selected
    // later.
    const int book = m_shownBook;
    bool connected = false;
    if (!Reported(this, QStringLiteral("Reading the device's state"), [&] { connected = m_store->IsDeviceConnected(book); }))
        return;
    if (!connected) {
        MessageService::Tell(this, QStringLiteral("Equipment disconnected. \r\nOption not enabled."));
        return;
    }
    const QString caption = ui->Tv1->currentItem() ? ui->Tv1->currentItem()->text(0) : QString();
    OpenOnce<QDialog>(m_import, this, {}, [&]() -> QDialog* {
        auto* wizard = new TfmBooksExcelImport(this, book, *m_store, caption);
        wizard->OnAddContacts = [this](int DeviceId, TContactList& Contacts) {
            if (OnAddContacts)
                OnAddContacts(DeviceId, Contacts);
        };
        return wizard;
    });
}

void TfmBooksManagementII::closeEvent(QCloseEvent* Event)
{
    // close can be called again before the window is freed. The width is stored and the children
    // released just the first time.
    if (!m_closed) {
        m_closed = true;
        m_settings.WriteInteger(kSection, QStringLiteral("CONTACT_LEFT_W"), ui->Splitter->sizes().value(0, kLeftWidth));
        // A child's own code may be running below (a question it asked): freed once it returned.
        for (QDialog* child : {m_new.data(), m_edit.data(), m_import.data()}) {
            if (child) {
                child->hide();
                child->deleteLater();
            }
        }
    }
    Event->accept();
}

// ---- openers' wiring

namespace corvane::books {

namespace {
// Sets the three change callbacks to send their list to the device Find returns. Find runs at the
// time of each change and not at binding, so a device that has gone by then gives null and the
// change is dropped.
void SendThrough(TfmBooksManagementII& Books, std::function<TCorvane*(int)> Find)
{
    Books.OnAddContacts = [Find](int Id, TContactList& Contacts) {
        if (TCorvane* d = Find(Id))
            d->SendAddContacts(Contacts);
    };
    Books.OnModifyContacts = [Find](int Id, TContactList& Contacts) {
        if (TCorvane* d = Find(Id))
            d->SendChangeContacts(Contacts);
    };
    Books.OnDeleteContacts = [Find](int Id, TContactList& Contacts) {
        if (TCorvane* d = Find(Id))
            d->SendDeleteContacts(Contacts);
    };
}
} // namespace

// Connects the window to every device of the fleet. The fleet is held by QPointer, since the
// callbacks may outlive it. The window is the context object of the connections, so they end with
// it. A signal from any device rereads the shown device book.
void BindToFleet(TfmBooksManagementII& Books, TCorvaneFleet& Fleet)
{
    QPointer<TCorvaneFleet> fleet(&Fleet);
    SendThrough(Books, [fleet](int Id) { return fleet ? fleet->DeviceById(Id) : nullptr; });
    auto* books = &Books;
    const auto refresh = [books] { books->RefreshSelectedBook(); };
    QObject::connect(&Fleet, &TCorvaneFleet::contactsAdded, books, refresh);
    QObject::connect(&Fleet, &TCorvaneFleet::contactsDeleted, books, refresh);
    QObject::connect(&Fleet, &TCorvaneFleet::contactsChanged, books, refresh);
    QObject::connect(&Fleet, &TCorvaneFleet::contactListReceived, books, refresh);
}

// Connects the window to a single device: changes for any other id find no device and are dropped.
// With a null Device the callbacks are still set but do nothing, and no signals are connected.
void BindToDevice(TfmBooksManagementII& Books, TCorvane* Device)
{
    QPointer<TCorvane> device(Device);
    SendThrough(Books, [device](int Id) { return device && device->DeviceId() == Id ? device.data() : nullptr; });
    if (!Device)
        return;
    auto* books = &Books;
    const auto refresh = [books] { books->RefreshSelectedBook(); };
    QObject::connect(Device, &TCorvane::contactsAdded, books, refresh);
    QObject::connect(Device, &TCorvane::contactsDeleted, books, refresh);
    QObject::connect(Device, &TCorvane::contactsChanged, books, refresh);
    QObject::connect(Device, &TCorvane::contactListReceived, books, refresh);
}

} // namespace corvane::books

namespace corvane::books {
// Creates the window as a picker over one device's book and General. It is returned unshown, so
// the caller can still set its handlers, and it frees itself on closing. The filter is set before
// the first show, as showEvent needs; a negative value means no filter, while 0 is a real code.
TContactPickerPort* MakeContactPicker(const TdmADOConnection& Connection, const TContactPickerRequest& Request)
{
    auto* books = new TfmBooksManagementII(Request.Owner, Request.IdCorvaneDDBB, Connection, false, Request.Caption);
    if (Request.InterfaceFilter >= 0)
        books->SetInterfaceFilter(Request.InterfaceFilter);
    return books;
}
} // namespace corvane::books
