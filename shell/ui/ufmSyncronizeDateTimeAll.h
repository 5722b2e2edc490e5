/*
 * Declares a window with a device list, date and time editors, lock and select-all boxes, and two
 * separate timers, one for the computer's clock and one for the devices. Devices are named by
 * IdCorvaneDDBB where a clock arrives or is read, but by row where the list is clicked or
 * selected, so the two kinds of int must not be mixed.
 */
#pragma once
// "Synchronize Equipment Date/Time": each device's clock, asked every 5 s, and
// the chosen devices set to the computer's date and time.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfmSyncronizeDateTimeAll;
}
class QCheckBox;
class QDateEdit;
class QTimeEdit;
class QTimer;
class QTreeWidget;
class TCorvaneBrisalVisualList;

class TfmSyncronizeDateTimeAll : public QWidget {
    Q_OBJECT
public:
    TfmSyncronizeDateTimeAll(QWidget* Owner, const QString& InstallationName, TCorvaneBrisalVisualList* List);
    // Defined out of line because the Ui class is only forward declared here and unique_ptr needs
    // the complete type to delete it.
    ~TfmSyncronizeDateTimeAll() override;


    // The main window's OnDateTimeReceived.
    void DateTimeReceived(int IdCorvaneDDBB);
    void BGoClick();
    void CheckLockClick();
    void CheckSelectAllClick();
    void ListViewCorvaneClick(int Row);
    void TimerComputerTimer();
    void TimerDevicesTimer();

    QTreeWidget* List() const { return m_list; }
    bool RowSelected(int Row) const;
    QTimer* DeviceTimer() const { return m_deviceTimer; }
    QTimer* ComputerTimer() const { return m_computerTimer; }
    QDateEdit* DatePicker() const { return m_date; }
    QTimeEdit* TimePicker() const { return m_time; }
    QCheckBox* LockBox() const { return m_lock; }
    QCheckBox* SelectAllBox() const { return m_selectAll; }

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    QString DeviceClockText(int IdCorvaneDDBB) const;
    void SetRowSelected(int Row, bool Selected);

    // Becomes null when the list is destroyed, so test it before each use.
    QPointer<TCorvaneBrisalVisualList> m_panels;
    QString m_dateFormat;
    std::unique_ptr<Ui::TfmSyncronizeDateTimeAll> ui;
    QTreeWidget* m_list = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QCheckBox* m_lock = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QTimer* m_computerTimer = nullptr;
    QTimer* m_deviceTimer = nullptr;
};
