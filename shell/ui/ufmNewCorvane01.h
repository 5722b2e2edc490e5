#pragma once
// The equipment manager: the devices of the open installation and the devices
// known only by name; add, edit the description, delete, groups.
#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

namespace Ui {
class TfmEditCorvane;
class TfmNewCorvane;
class TfmNewCorvane01;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class TdmADOConnection;
class TCorvaneBrisalVisualList;
class TfmCorvaneVisual;
class TfmNewCorvane;
class TfmEditCorvane;
class TfmGroups;

namespace corvane {
class RowsTableModel;
}

// Columns of the manager's table.
enum TEquipmentColumn { ecIcon, ecDescription, ecType, ecIP, ecPort, ecRemote, ecMAC, ecCount };

class TfmNewCorvane01 : public QDialog {
    Q_OBJECT
public:
    TfmNewCorvane01(const QString& InstallationName, QWidget* PanelArea, TdmADOConnection* Connection,
                    TCorvaneBrisalVisualList* List, QWidget* Parent = nullptr);
    ~TfmNewCorvane01() override;

    std::function<void(QObject* Sender)> OnEquipmentAdded;
    std::function<void(QObject* Sender)> OnEquipmentEdited;

    bool Deleting = false;

    void RefreshList();
    void UpdateButtons();
    void BNewClick();
    void BEditClick();
    void BDeleteClick();
    void BGroupsClick();
    void DeviceAdded(QObject* Sender);
    // An add or edit dialog (opened once each) has closed.
    void ChildClosed();
    // The device database id of a row, 0 for a row of a name only.
    int RowId(int Row) const;
    // The panel of a row's device as the panel list has it now; nil for a row of a name only.
    TfmCorvaneVisual* RowPanel(int Row) const;

    QLabel* LProjectName;
    QLabel* LTotal;
    QTableView* cxGridDBTableView;
    QPushButton* BNew;
    QPushButton* BEdit;
    QPushButton* BDelete;
    QPushButton* BGroups;
    corvane::RowsTableModel* MemCorvaneList;
    QPointer<TfmNewCorvane> AddDialog;
    QPointer<TfmEditCorvane> EditDialog;
    QPointer<TfmGroups> GroupsEditor;

private:
    void addPanelRow(TfmCorvaneVisual* Panel, std::vector<QStringList>& Rows);
    void sortRows(std::vector<QStringList>& Rows);
    QString FInstallationName;
    QWidget* FPanelArea;
    TdmADOConnection* FConnection;
    QPointer<TCorvaneBrisalVisualList> FList; // goes with the installation
    std::unique_ptr<Ui::TfmNewCorvane01> ui;
    // The device of every row by database id (0 for a name-only row), in row
    // order: a panel may be made anew for its device while the row stays.
    std::vector<int> FRowIds;
};

// The add dialog: description, address and port of a new device, with a reachability test.
class TfmNewCorvane : public QDialog {
    Q_OBJECT
public:
    TfmNewCorvane(const QString& InstallationName, QWidget* PanelArea, TdmADOConnection* Connection,
                  TCorvaneBrisalVisualList* List, QWidget* Parent);
    ~TfmNewCorvane() override;

    std::function<void(QObject* Sender)> OnEquipmentAdded;
    // Replaces the reachability test (0: an echo came) when set; runs off the main thread.
    std::function<quint8(const QString& Address)> PingTest;

    void BAddClick();
    void B1Click();
    void TimerPingTimer();
    void ShowPingResult(quint8 Result);

    QLineEdit* EDesc;
    QLineEdit* EIP;
    QLineEdit* EPort;
    QPushButton* B1;
    QLabel* IResult;
    QLabel* LPING;
    QPushButton* BAdd;
    QPushButton* BClose;
    QTimer* TimerPing;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* FPanelArea;
    TdmADOConnection* FConnection;
    QPointer<TCorvaneBrisalVisualList> FList; // goes with the installation
    std::unique_ptr<Ui::TfmNewCorvane> ui;
    QPointer<QLabel> FHint;
};

// The edit dialog: a new description for a device or a name.
class TfmEditCorvane : public QDialog {
    Q_OBJECT
public:
    TfmEditCorvane(int IdCorvaneDDBB, const QString& Mac, const QString& Description, const QString& Address,
                   const QString& InstallationName, TdmADOConnection* Connection, TCorvaneBrisalVisualList* List,
                   QWidget* Parent);
    ~TfmEditCorvane() override;

    void BAddClick();

    QLineEdit* EDesc;
    QLabel* LIP;
    QPushButton* BAdd;
    QPushButton* BClose;

private:
    int FIdCorvaneDDBB;
    QString FMac;
    TdmADOConnection* FConnection;
    QPointer<TCorvaneBrisalVisualList> FList; // goes with the installation
    std::unique_ptr<Ui::TfmEditCorvane> ui;
};
