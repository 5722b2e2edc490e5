#pragma once
// The incoming calls of every device of the open installation, waiting for the
// user to accept or reject them, with the ring tone while any waits. The
// incoming-calls window shows this list and hands it the clicks.
#include "calls/uCallsServices.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TCorvane;

// One waiting call.
struct TCallInITem {
    int Number = 0;        // running number of the row
    quint8 Channel = 0;
    QPointer<TCorvane> Device;
    int DeviceId = -1;     // the device's IdCorvaneDDBB, kept should the device go
    QString Text;          // the state text as the device reported it
    QString Date, From, To, ChannelText;
};

// Columns: picture, "Date", "From", "To equipment", "Channel".
class TCallIncomingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colPicture, colDate, colFrom, colTo, colChannel, colCount };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const TCallInITem& Item(int row) const { return m_items[size_t(row)]; }
    int Count() const { return int(m_items.size()); }
    void Append(TCallInITem item);
    void Replace(int row, TCallInITem item);
    void Remove(int row);
    int Find(int DeviceId, int Channel) const;

private:
    std::vector<TCallInITem> m_items;
};

class TCallIncomingList : public QObject {
    Q_OBJECT
public:
    static constexpr int AvoidReboundsMs = 1000;
    static constexpr int NotifyCallsPendingMs = 500;

    explicit TCallIncomingList(QObject* Parent = nullptr,
                               const corvane::TCallsTimerFactory& Timers = corvane::QtCallsTimers());
    ~TCallIncomingList() override;

    // A channel's new line state. INCOMING_CALL lists the call (a call already
    // listed for the device and channel is updated) and rings: true, the window
    // is to be shown. Any other state takes the channel's call off the list.
    bool UpdateIncomingCall(TCorvane* Device, int Channel, const QString& StateText);
    // "Accept" (0) or "Reject" (1) of the selected call; then both buttons rest for a second.
    void AnswerSelected(int Answer);
    // "close": the tone stops and the window hides; the calls stay.
    void CloseClicked();
    // The window closed (it is only hidden): the tone stops.
    void WindowClosed();
    // The device's panel is being removed: its calls go (nothing could answer
    // them), and the tone stops with the last row.
    void RemoveDevice(int IdCorvaneDDBB);

    int CallCount() const { return Model.Count(); }
    int SelectedRow() const;
    bool ButtonsEnabled() const { return m_buttonsEnabled; }

    TCallIncomingModel Model;
    QItemSelectionModel Selection{&Model};
    std::unique_ptr<corvane::TCallsTimer> TimerAvoidRebounds;
    std::unique_ptr<corvane::TCallsTimer> TimerNotifyCallsPending;

    std::function<void(int IdCorvaneDDBB, int Channel, int Answer)> OnAnswer;
    std::function<void(int Count)> OnPendingCalls;
    // The window's part: whether it shows, and closing (hiding) it.
    std::function<bool()> IsWindowVisible;
    std::function<void()> CloseWindow;

signals:
    void ButtonsChanged(bool Enabled);

private:
    void AddIncomingCall(TCorvane& Device, int Channel, const QString& StateText);
    // Channel -1: every channel. True when a row went.
    bool RemoveIncomingCalls(int DeviceId, int Channel);
    void CheckPending();
    void SelectRow(int row);
    void FollowSelection();
    void SetButtons(bool enabled);
    TCallInITem MakeItem(TCorvane& Device, int Channel, const QString& StateText) const;

    QString m_dateFormat;
    int m_counter = 0;
    bool m_buttonsEnabled = false;
};
