#pragma once
// "Customize Equipment Color": the panel colour of each model type, or of each
// device, written to the settings and the installation on "Apply".
#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfmColorEquipment;
}
class QFrame;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class TdmADOConnection;

class TfmColorEquipment : public QDialog {
    Q_OBJECT
public:
    TfmColorEquipment(QWidget* Owner, TdmADOConnection* ConnectionModule);
    ~TfmColorEquipment() override;

    // The main window repaints every panel.
    std::function<void()> OnApply;

    void B1Click(); // "Color..." of the type page
    void B5Click(); // "Color..." of the device page
    void BApplyClick();
    void BRestoreColors1Click();
    void BCancelClick();
    void TreeEquipmentChange();
    void TreeIndividuallyChange();

    QTabWidget* Pages() const { return m_pages; }
    QTreeWidget* TypeTree() const { return m_typeTree; }
    QTreeWidget* DeviceTree() const { return m_deviceTree; }
    // The colour the example panel of a group shows (0x00BBGGRR).
    int TypeExampleColour(int Group) const;
    int DeviceExampleColour(int Group) const;
    int ShownTypeGroup() const;
    int ShownDeviceGroup() const;
    QString DeviceExampleCaption(int Group) const;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void reject() override { close(); }

private:
    void ChooseColour(bool Individually);
    void Finish();

    std::unique_ptr<Ui::TfmColorEquipment> ui;
    TdmADOConnection* m_connection = nullptr;
    QTabWidget* m_pages = nullptr;
    QTreeWidget* m_typeTree = nullptr;
    QTreeWidget* m_deviceTree = nullptr;
    QStackedWidget* m_typePreview = nullptr;
    QStackedWidget* m_devicePreview = nullptr;
    QFrame* m_typeExample[7] = {};
    QFrame* m_deviceExample[7] = {};
    QLabel* m_deviceCaption[7] = {};
};
