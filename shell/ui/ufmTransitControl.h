#pragma once
// "Equipment activity": message counters per device and the ping of every
// device or of one, the echo running off the main thread.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfmTransitControl;
}
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCorvane;
class TCorvaneBrisalVisualList;

class TfmTransitControl : public QWidget {
    Q_OBJECT
public:
    enum Column { ColMark, ColDescription, ColIP, ColPort, ColSent, ColReceived, ColPing, ColTime, ColNoMore };

    TfmTransitControl(QWidget* Owner, const QString& InstallationName, TCorvaneBrisalVisualList* List);
    ~TfmTransitControl() override;


    // The main window's OnMessageCount: direction 0 sent, 1 or 2 received.
    void SetMessageCount(int IdCorvaneDDBB, int Count, int Direction);
    void BPingClick();
    void BStopClick();
    // A double click on a row.
    void PingRow(int Row);
    bool Busy() const { return m_busy; }

    QTreeWidget* List() const { return m_list; }
    // "x" when the device answered that no more connections are allowed.
    static QString NoMoreMark(const TCorvane* Device);
    QString Cell(int Row, int Column) const;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void PingNext();
    void StartPing(int Row, bool OnlyThis);
    void SetBusy(bool Busy);
    QString AddressOfRow(int Row) const;
    void ShowNoMore(const TCorvane* Device);

    QPointer<TCorvaneBrisalVisualList> m_panels;
    std::unique_ptr<Ui::TfmTransitControl> ui;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_ping = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
    bool m_pingEnabled = true;
    bool m_busy = false;
    int m_nextRow = -1;
};
