#pragma once
// Log mode, "Stress the equipment": connection lines, and stress items that
// call and hang up a channel at an interval.
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class TfmNetWorkLog;
class TfmNetWorkLogAdd;
}
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
#include "panels/uCorvaneBrisalVisualList.h"

// One stress row: its device (by database id), channel, destination and timer.
class TStressItem : public QObject {
    Q_OBJECT
public:
    TStressItem(int Number, int IdCorvaneDDBB, int Channel, const QString& Destination, int IntervalSeconds);

    int Number = 0;
    int IdCorvaneDDBB = -1;
    int Channel = 0;
    QString Destination;
    int Interval = 10;
    int Iterations = 0;
    bool Running = false;
    QTimer* Timer = nullptr;
    std::function<void(int Number, bool Running)> OnState;
    std::function<void(int Number, int Count)> OnIteration;
};

class TfmNetWorkLogAdd;

class TfmNetWorkLog : public QWidget {
    Q_OBJECT
public:
    explicit TfmNetWorkLog(QWidget* Owner);
    ~TfmNetWorkLog() override;

    // The panel list of the menu entry; another list (or none) stops and drops the stress items.
    void SetPanelList(TCorvaneBrisalVisualList* List);
    TCorvaneBrisalVisualList* PanelList() const { return m_panels; }
    // The fleet whose connection events the memo lines ("Connected  ..."); none stops them.
    void AttachFleet(corvane::TCorvaneFleet* Fleet);
    // A line at the top of the memo: date, six blanks, the text.
    void AddLogLine(const QString& Text);
    void AddStressItem(int IdCorvaneDDBB, int Channel, int IntervalSeconds, const QString& Destination);
    void BAddClick();
    void BDelClick();
    void ListView1DblClick(int Row);
    // One tick of a stress item's timer.
    void StressTick(TStressItem* Item);

    QPlainTextEdit* Memo() const { return m_memo; }
    QTreeWidget* List() const { return m_list; }
    TStressItem* Item(int Row) const;
    TfmNetWorkLogAdd* AddDialog() const { return m_add; }

private:
    QString Now() const;

    QPointer<TCorvaneBrisalVisualList> m_panels;
    QPointer<corvane::TCorvaneFleet> m_fleet;
    QString m_dateFormat;
    std::unique_ptr<Ui::TfmNetWorkLog> ui;
    QPlainTextEdit* m_memo = nullptr;
    QTreeWidget* m_list = nullptr;
    std::vector<std::unique_ptr<TStressItem>> m_items;
    int m_counter = 0;
    QPointer<TfmNetWorkLogAdd> m_add;
};

// The stress add dialog: a device, a destination, a channel and an interval.
class TfmNetWorkLogAdd : public QDialog {
    Q_OBJECT
public:
    TfmNetWorkLogAdd(TfmNetWorkLog* Owner, TCorvaneBrisalVisualList* List);
    ~TfmNetWorkLogAdd() override;

    void BOkClick();
    void BCancelClick();

    QComboBox* Devices() const { return m_devices; }
    QLineEdit* Destination() const { return m_destination; }
    QComboBox* Channels() const { return m_channels; }
    QLineEdit* Interval() const { return m_interval; }

private:
    TfmNetWorkLog* m_owner = nullptr;
    std::unique_ptr<Ui::TfmNetWorkLogAdd> ui;
    QComboBox* m_devices = nullptr;
    QLineEdit* m_destination = nullptr;
    QComboBox* m_channels = nullptr;
    QLineEdit* m_interval = nullptr;
};
