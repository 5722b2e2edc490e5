#pragma once
// The log-mode windows that watch one device of the tree: its sockets, its
// last "system" reply, the raw data its link receives, its screen.
#include <QPointer>
#include <QWidget>

#include <memory>

#include "protocol/uXmlMask.h"

namespace Ui {
class TfmEquipmentScreen;
class TfmLogDataIn;
class TfmLogSystemAndErrors;
class TfmSocketsList;
}
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
#include "panels/uCorvaneBrisalVisualList.h"
class TfmCorvaneVisual;

// The common part: the device tree of the panel list handed over by the menu.
class TfmLogDeviceWindow : public QWidget {
    Q_OBJECT
public:
    TfmLogDeviceWindow(QWidget* Owner, const QString& Caption, bool TreeWithModel);

    // The window hears the list's devices through its fleet from then on.
    void SetPanelList(TCorvaneBrisalVisualList* List);
    TCorvaneBrisalVisualList* PanelList() const { return m_panels; }
    QTreeWidget* Tree() const { return m_tree; }
    int SelectedId() const;
    // Selects the node of that device (tests and menu).
    void SelectDevice(int IdCorvaneDDBB);

protected:
    // Connects what the window hears of the fleet (called on a new panel list).
    virtual void SubscribeFleet(corvane::TCorvaneFleet& /*Fleet*/) {}
    TfmCorvaneVisual* SelectedPanel() const;
    virtual void TreeEquipmentChange() {}
    void RebuildTree();
    // The device tree of the subclass's form.
    void UseTree(QTreeWidget* Tree);
    void closeEvent(QCloseEvent* Event) override;

    QPointer<TCorvaneBrisalVisualList> m_panels;
    QPointer<corvane::TCorvaneFleet> m_fleet;
    QTreeWidget* m_tree = nullptr;
    bool m_withModel = true;
};

// "SocketList": the selected device's TCP and UDP sockets.
class TfmSocketsList : public TfmLogDeviceWindow {
    Q_OBJECT
public:
    explicit TfmSocketsList(QWidget* Owner);
    ~TfmSocketsList() override;

    // The panel list's OnSocketInfo.
    void SocketInfo(int IdCorvaneDDBB);
    void FormShow();
    QTreeWidget* TcpList() const { return m_tcp; }
    QTreeWidget* UdpList() const { return m_udp; }
    QString SelectedLabel() const;

protected:
    void showEvent(QShowEvent* Event) override;
    void SubscribeFleet(corvane::TCorvaneFleet& Fleet) override;
    void TreeEquipmentChange() override;

private:
    void FillLists();
    std::unique_ptr<Ui::TfmSocketsList> ui;
    QLabel* m_computer = nullptr;
    QLabel* m_selected = nullptr;
    QTreeWidget* m_tcp = nullptr;
    QTreeWidget* m_udp = nullptr;
};

// "Equipment Data Tree": the selected device's last "system" reply.
class TfmLogSystemAndErrors : public TfmLogDeviceWindow {
    Q_OBJECT
public:
    explicit TfmLogSystemAndErrors(QWidget* Owner);
    ~TfmLogSystemAndErrors() override;
    void FormShow();
    void B1Click();        // opens the folder "log"
    void BNotePadClick();  // writes and opens log/aux_notepad.txt
    QTreeWidget* DataTree() const { return m_data; }
    QString MemoText() const;

protected:
    void showEvent(QShowEvent* Event) override;
    void TreeEquipmentChange() override;

private:
    std::unique_ptr<Ui::TfmLogSystemAndErrors> ui;
    QTreeWidget* m_data = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

// "System IPPort DataIn": what the selected device's link receives, while "Active".
class TfmLogDataIn : public TfmLogDeviceWindow {
    Q_OBJECT
public:
    explicit TfmLogDataIn(QWidget* Owner);
    ~TfmLogDataIn() override;
    void FormShow();
    // The main window's OnDataIn.
    void DataIn(int IdCorvaneDDBB, const QString& Text);
    void CheckBox1Click();
    void B1Click(); // clear
    void BNotePadClick();
    QCheckBox* ActiveBox() const { return m_active; }
    QString MemoText() const;

protected:
    void showEvent(QShowEvent* Event) override;
    void SubscribeFleet(corvane::TCorvaneFleet& Fleet) override;
    void TreeEquipmentChange() override;

private:
    void SetTap();
    std::unique_ptr<Ui::TfmLogDataIn> ui;
    QLabel* m_selected = nullptr;
    QCheckBox* m_active = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    corvane::XmlSecretStreamMasker m_masker;
    int m_maskedDevice = -1;
};

// "Equipment Screen": the selected device's screen, asked every fourth second.
class TfmEquipmentScreen : public TfmLogDeviceWindow {
    Q_OBJECT
public:
    explicit TfmEquipmentScreen(QWidget* Owner);
    ~TfmEquipmentScreen() override;
    void FormShow();
    void Timer1Timer();
    // The main window's OnScreenImage.
    void ScreenReceived(int IdCorvaneDDBB);
    QString CountText() const;
    QLabel* Picture() const { return m_picture; }
    QTimer* Timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void SubscribeFleet(corvane::TCorvaneFleet& Fleet) override;
    void TreeEquipmentChange() override;

private:
    std::unique_ptr<Ui::TfmEquipmentScreen> ui;
    QLabel* m_selected = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_picture = nullptr;
    QTimer* m_timer = nullptr;
    int m_counter = 4;
};
