#pragma once
// Log mode: the updates that devices refused, newest first; shows itself at each entry.
#include <QPointer>
#include <QWidget>

#include <memory>

class QTreeWidget;
class TCorvane;
namespace corvane {
class TCorvaneFleet;
}
namespace Ui {
class TfmERRORLog;
}

class TfmERRORLog : public QWidget {
    Q_OBJECT
public:
    explicit TfmERRORLog(QWidget* Owner);
    ~TfmERRORLog() override;

    // The fleet whose refused updates are listed; none stops them.
    void AttachFleet(corvane::TCorvaneFleet* Fleet);
    // Nothing without a device.
    void AddError(const TCorvane* Device, int ChangeId, const QString& ErrorText);
    void B1Click(); // Clear
    void B2Click(); // Close
    QTreeWidget* List() const { return m_list; }
    int Counter() const { return m_counter; }

private:
    std::unique_ptr<Ui::TfmERRORLog> ui;
    QTreeWidget* m_list = nullptr;
    int m_counter = 0;
    QPointer<corvane::TCorvaneFleet> m_fleet;
};
