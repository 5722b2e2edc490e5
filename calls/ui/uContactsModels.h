#pragma once
// The table models of the contact books windows: the contacts of the shown
// book (copies, never pointers into a device's lists), the description filter
// over them, and a plain model of text rows for the codings, replicas and
// import preview grids.
#include "calls/uContactCsv.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QStringList>

#include <vector>

class QMimeData;

namespace corvane::books {

// What a drag of contact rows carries: the book they come from (0 the General
// book) and copies of the contacts themselves, never row numbers, which a
// book read again during the drag would give to other contacts. Only a drag
// of this run of the program is read.
struct TContactRowsDrag {
    int Book = 0;
    std::vector<TContact> Contacts;
};
QMimeData* MakeContactRowsDrag(const TContactRowsDrag& Drag);
bool ReadContactRowsDrag(const QMimeData* Data, TContactRowsDrag& Drag);

class TContactsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColIcon, ColDescription, ColInterface, ColPhone1, ColPhone2, ColUri, ColumnCount };
    static constexpr const char* kMimeType = "application/x-corvane-contact-rows";

    using QAbstractTableModel::QAbstractTableModel;

    // Book: the contacts' book (0 the General book), carried by their drags.
    void SetContacts(std::vector<TContact> Contacts, int Book = 0);
    int Book() const { return m_book; }
    const std::vector<TContact>& Contacts() const { return m_rows; }
    const TContact& At(int Row) const { return m_rows[size_t(Row)]; }
    void Replace(int Row, const TContact& Contact);
    // Removes these source rows (any order).
    void RemoveRows(std::vector<int> Rows);
    void SetEditable(bool On) { m_editable = On; }
    // The longest text a column holds; 0 for a column without text.
    static int FieldSize(int Column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

signals:
    // A cell edited in place: the row's contact holds the new text, Before the row as it was.
    void rowEdited(int row, const TContact& before);

private:
    std::vector<TContact> m_rows;
    int m_book = 0;
    bool m_editable = false;
};

// The in-place editor of a contact cell takes no more than the column holds.
class TContactFieldDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Rows whose description holds the filter text, case-blind.
class TDescriptionFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetText(const QString& Text);
    const QString& Text() const { return m_text; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_text;
};

// Fixed headers and rows of texts.
class TTextRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TTextRowsModel(QStringList Headers, QObject* Parent = nullptr);
    void SetRows(QList<QStringList> Rows);
    const QList<QStringList>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};

// The contacts of an import as its preview grid shows them, read from the
// parse result itself: the wizard keeps one copy of a file's rows.
class TImportedContactsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The rows live in the caller, who calls again whenever they change.
    void SetContacts(const std::vector<csv::TImportedContact>* Contacts);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<csv::TImportedContact>* m_contacts = nullptr;
};

} // namespace corvane::books
