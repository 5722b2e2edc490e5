/*
 * Lists the calls that ring on the devices, one row per device and channel, and keeps tone,
 * selection, buttons and window in step with the list. UpdateIncomingCall is the entry for state
 * changes: it adds, refreshes or removes a row and then lets CheckPending start the reminder timer
 * or, with no row left, shut everything down. AnswerSelected passes the user's choice on through
 * OnAnswer but leaves the row in place; the row goes when the channel reports another state or its
 * device is removed. Two timers share the work: one rests the buttons after an answer, the other
 * reports waiting calls while the window is hidden.
 */
#include "calls/uCallIncomingList.h"

#include "calls/uRingTone.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"

#include <QColor>
#include <QDateTime>

// ---- model

int TCallIncomingModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int TCallIncomingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : colCount;
}

QVariant TCallIncomingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TCallInITem& item = Item(index.row());
    if (role == Qt::DecorationRole && index.column() == colPicture)
        return QColor(0, 160, 60); // a green lamp: a call rings
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case colDate: return item.Date;
    case colFrom: return item.From;
    case colTo: return item.To;
    case colChannel: return item.ChannelText;
    default: return {};
    }
}

QVariant TCallIncomingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colDate: return QStringLiteral("Date");
    case colFrom: return QStringLiteral("From");
    case colTo: return QStringLiteral("To equipment");
    case colChannel: return QStringLiteral("Channel");
    default: return QString();
    }
}

void TCallIncomingModel::Append(TCallInITem item)
{
    // The new row goes at the end, so row 0 is the call that was listed first.
    beginInsertRows(QModelIndex(), Count(), Count());
    m_items.push_back(std::move(item));
    endInsertRows();
}

void TCallIncomingModel::Replace(int row, TCallInITem item)
{
    m_items[size_t(row)] = std::move(item);
    emit dataChanged(index(row, 0), index(row, colCount - 1));
}

void TCallIncomingModel::Remove(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_items.erase(m_items.begin() + row);
    endRemoveRows();
}

int TCallIncomingModel::Find(int DeviceId, int Channel) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_items[size_t(i)].DeviceId == DeviceId && m_items[size_t(i)].Channel == Channel)
            return i;
    }
    return -1;
}

// ---- list

TCallIncomingList::TCallIncomingList(QObject* Parent, const corvane::TCallsTimerFactory& Timers)
    : QObject(Parent)
    , TimerAvoidRebounds(Timers(AvoidReboundsMs))
    , TimerNotifyCallsPending(Timers(NotifyCallsPendingMs))
    , m_dateFormat(GetDateFormatIndicated())
{
    TimerAvoidRebounds->OnTimer = [this] {
        // The timer would fire again each interval, so it stops itself; the buttons then return if
        // a row is still selected.
        TimerAvoidRebounds->Stop();
        FollowSelection();
    };
    TimerNotifyCallsPending->OnTimer = [this] {
        // With no IsWindowVisible set the window counts as hidden, and the count is reported at
        // each tick.
        const bool visible = IsWindowVisible && IsWindowVisible();
        if (!visible && OnPendingCalls)
            OnPendingCalls(CallCount());
    };
    connect(&Selection, &QItemSelectionModel::selectionChanged, this, [this] {
        // A click on a row does not cut the rest after an answer short.
        if (!TimerAvoidRebounds->IsActive())
            FollowSelection();
    });
}

TCallIncomingList::~TCallIncomingList()
{
    TimerAvoidRebounds->OnTimer = nullptr;
    TimerNotifyCallsPending->OnTimer = nullptr;
    // Calls still waiting when the installation closes leave no tone behind.
    if (Model.Count() > 0)
        StopSound();
}

int TCallIncomingList::SelectedRow() const
{
    const QModelIndexList rows = Selection.selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool TCallIncomingList::UpdateIncomingCall(TCorvane* Device, int Channel, const QString& StateText)
{
    if (!Device || Device->DeviceId() < 0)
        return false;
    if (TextToCallState(StateText) != callStateIncomingCall) {
        RemoveIncomingCalls(Device->DeviceId(), Channel);
        CheckPending();
        return false;
    }
    const int row = Model.Find(Device->DeviceId(), Channel);
    if (row >= 0) {
        // The device reported the same call again: one row per call.
        TCallInITem item = MakeItem(*Device, Channel, StateText);
        // MakeItem leaves the number at 0 and stamps the current time, so the first report's
        // number and date are carried over to the refreshed row.
        item.Number = Model.Item(row).Number;
        item.Date = Model.Item(row).Date;
        Model.Replace(row, std::move(item));
    } else {
        AddIncomingCall(*Device, Channel, StateText);
    }
    PlaySoundFile(corvane::RingToneFileName(), corvane::RingToneVolume, true);
    CheckPending();
    return true;
}

TCallInITem TCallIncomingList::MakeItem(TCorvane& Device, int Channel, const QString& StateText) const
{
    TCallInITem item;
    item.Channel = quint8(Channel);
    item.Device = &Device;
    item.DeviceId = Device.DeviceId();
    item.Text = StateText;
    item.Date = DateTimeToText(m_dateFormat, QDateTime::currentDateTime());
    // Drops the state word in any letter case and keeps the rest: "INCOMING_CALL 5551" gives
    // "5551".
    item.From = QString(StateText).remove(QStringLiteral("INCOMING_CALL "), Qt::CaseInsensitive);
    item.To = Device.Description() + QStringLiteral(" -") + Device.Host();
    item.ChannelText = ChannelCaption(Channel, Device.Model());
    return item;
}

void TCallIncomingList::AddIncomingCall(TCorvane& Device, int Channel, const QString& StateText)
{
    TCallInITem item = MakeItem(Device, Channel, StateText);
    item.Number = ++m_counter;
    Model.Append(std::move(item));
    SelectRow(0);
    // Called directly because selecting row 0 when it is already selected emits no
    // selectionChanged.
    FollowSelection();
}

bool TCallIncomingList::RemoveIncomingCalls(int DeviceId, int Channel)
{
    bool removed = false;
    // Runs from the last row up, since a removal shifts the rows below it and a forward loop would
    // skip one.
    for (int row = Model.Count() - 1; row >= 0; --row) {
        if (Model.Item(row).DeviceId == DeviceId && (Channel < 0 || Model.Item(row).Channel == Channel)) {
            Model.Remove(row);
            removed = true;
        }
    }
    // With nothing removed, the selection and a running button rest stay as they were.
    if (!removed)
        return false;
    if (Model.Count() > 0)
        SelectRow(0);
    // While this timer runs the selection handler does not touch the buttons. It is stopped here
    // and the buttons are set at once, so the next waiting call can be answered without waiting
    // out the second.
    TimerAvoidRebounds->Stop();
    FollowSelection();
    return true;
}

void TCallIncomingList::RemoveDevice(int IdCorvaneDDBB)
{
    if (RemoveIncomingCalls(IdCorvaneDDBB, -1))
        CheckPending();
}

void TCallIncomingList::CheckPending()
{
    if (Model.Count() > 0) {
        // Starting a running timer begins its interval anew, so reports arriving faster than every
        // 500 ms would hold the reminder back.
        if (!TimerNotifyCallsPending->IsActive())
            TimerNotifyCallsPending->Start();
        return;
    }
    // Also reached when a channel reports another state while the list was already empty, so
    // OnPendingCalls(0) and CloseWindow can come repeatedly and their handlers must accept that.
    TimerNotifyCallsPending->Stop();
    if (OnPendingCalls)
        OnPendingCalls(0);
    StopSound();
    if (CloseWindow)
        CloseWindow();
}

void TCallIncomingList::SelectRow(int row)
{
    const QModelIndex index = Model.index(row, 0);
    Selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TCallIncomingList::FollowSelection()
{
    SetButtons(SelectedRow() >= 0);
}

void TCallIncomingList::SetButtons(bool enabled)
{
    m_buttonsEnabled = enabled;
    emit ButtonsChanged(enabled);
}

void TCallIncomingList::AnswerSelected(int Answer)
{
    const int row = SelectedRow();
    if (row < 0 || !m_buttonsEnabled)
        return;
    // The rest begins before OnAnswer runs. If the handler leads straight to the row's removal,
    // RemoveIncomingCalls can end the rest; in the reverse order the buttons would be disabled
    // again after that.
    TimerAvoidRebounds->Start();
    SetButtons(false);
    const TCallInITem& item = Model.Item(row);
    if (OnAnswer)
        OnAnswer(item.DeviceId, item.Channel, Answer);
}

void TCallIncomingList::CloseClicked()
{
    // The rows and the reminder timer are left alone, so OnPendingCalls goes on reporting the
    // waiting calls once the window is hidden.
    StopSound();
    if (CloseWindow)
        CloseWindow();
}

void TCallIncomingList::WindowClosed()
{
    StopSound();
}
