/*
 * Keeps at most one open error pop-up per device id and turns each reported failure into a new top
 * row in that pop-up. ShowError finds or creates the view, wires its closing and its "Close all"
 * back to the list, then inserts the row and shows it. Every later lookup goes through m_popups,
 * by device id for new errors and by number for closings. An entry leaves m_popups before its view
 * is freed, so a late closing finds nothing to do.
 */
#include "calls/uCallErrorInfoList.h"

#include "calls/ui/ufmCallErrorInfo.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QColor>

#include <algorithm>

// ---- rows

int TCallErrorRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TCallErrorRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : colCount;
}

QVariant TCallErrorRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[size_t(index.row())];
    if (role == Qt::DecorationRole && index.column() == colPicture)
        return QColor(200, 30, 30); // a red lamp: the call failed
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case colChannel: return row.Channel;
    case colError: return row.Error;
    default: return {};
    }
}

QVariant TCallErrorRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colChannel: return QStringLiteral("On channel");
    case colError: return QStringLiteral("Error");
    default: return QString();
    }
}

void TCallErrorRows::InsertTop(const QString& Channel, const QString& Error)
{
    // A model must announce the insertion before the data changes, or attached views keep stale
    // row numbers.
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.insert(m_rows.begin(), Row{Channel, Error});
    endInsertRows();
}

// ---- list

TfmCallErrorInfoList::TfmCallErrorInfoList(QObject* Parent)
    : QObject(Parent)
{
    ViewFactory = [](const TCallErrorViewArgs& Args) -> TCallErrorView* {
        return new TfmCallErrorInfo(Args.Owner, Args.Number, Args.Device, Args.Description);
    };
}

TfmCallErrorInfoList::~TfmCallErrorInfoList()
{
    FreeAll(false);
}

int TfmCallErrorInfoList::FreeNumber() const
{
    // Takes the lowest number not in use: with 1 and 3 open the next pop-up gets 2, with none open
    // 1.
    int number = 1;
    while (std::any_of(m_popups.begin(), m_popups.end(), [number](const TPopup& p) { return p.Number == number; }))
        ++number;
    return number;
}

void TfmCallErrorInfoList::ShowError(QWidget* Owner, TCorvane* Device, const QString& ErrorText, int Channel)
{
    if (!Device || Device->DeviceId() < 0)
        return;
    const int deviceId = Device->DeviceId();
    auto it = std::find_if(m_popups.begin(), m_popups.end(), [deviceId](const TPopup& p) { return p.DeviceId == deviceId; });
    TCallErrorView* view = nullptr;
    if (it != m_popups.end()) {
        view = it->View;
    } else {
        const bool first = m_popups.empty();
        // Read before the new entry is added, while back() is still the previous pop-up. If that
        // one now stands at (100, 80), the new one goes to (150, 130).
        const QPoint next = first ? QPoint() : m_popups.back().View->Position() + QPoint(Step, Step);
        TCallErrorViewArgs args;
        args.Owner = Owner;
        args.Number = FreeNumber();
        args.Device = Device;
        args.Description = Device->Description();
        view = ViewFactory(args);
        if (!view)
            return;
        m_popups.push_back(TPopup{args.Number, deviceId, Device, view});
        if (first)
            view->MoveOverOwner();
        else
            view->MoveTo(next);
        // The closing handler keeps the number, not an iterator or a reference, because entries
        // move when the vector grows or loses one.
        const int number = args.Number;
        corvane::WhenClosed(view->Window(), this, [this, number] { DoPopupClosed(number); });
        view->OnCloseAll = [this] { CloseAll(); };
    }
    view->InsertRow(ChannelCaption(Channel, Device->Model()), ErrorText);
    view->ShowView();
}

void TfmCallErrorInfoList::DoPopupClosed(int Number)
{
    auto it = std::find_if(m_popups.begin(), m_popups.end(), [Number](const TPopup& p) { return p.Number == Number; });
    // The entry is already gone when FreeAll took it, and the closing is then ignored.
    if (it == m_popups.end())
        return;
    TCallErrorView* view = it->View;
    m_popups.erase(it);
    view->OnCloseAll = nullptr;
    // Its close is still running.
    view->FreeView(true);
    if (OnChange)
        OnChange(this);
}

void TfmCallErrorInfoList::FreeAll(bool Deferred)
{
    // Emptying m_popups first means that a closing reported while the views are being freed
    // matches no entry, so nothing is freed twice and this loop's vector stays untouched.
    std::vector<TPopup> popups;
    popups.swap(m_popups);
    for (TPopup& popup : popups) {
        popup.View->OnCloseAll = nullptr;
        popup.View->FreeView(Deferred);
    }
}

void TfmCallErrorInfoList::CloseAll()
{
    FreeAll(true);
    if (OnChange)
        OnChange(this);
}

void TfmCallErrorInfoList::Clear()
{
    FreeAll(false);
}
