#pragma once
// The installations manager: the installations with their device counts;
// select, new, copy and delete.
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TfmProjectsManagement;
class TfmProjectsManagementCopy;
class TfmProjectsManagementNew;
}
class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QTreeWidget;
class TdmADOConnection;
class TdmADOProjects;

class TfmProjectsManagement : public QDialog {
    Q_OBJECT
public:
    // Open: the installation open now (its pending writes go into its file before a copy of it).
    TfmProjectsManagement(TdmADOProjects* Projects, TdmADOConnection* Open, QWidget* Parent = nullptr);
    ~TfmProjectsManagement() override;

    std::function<void(int IdProject)> OnInstallationSelected;

    void FillList();
    void SelectionChanged();
    void BSelectClick();
    void BDeleteClick();
    void B3Click();
    void BCopyClick();

    QTreeWidget* ListViewProjects;
    QLabel* LSelectedInstall;
    QPushButton* BSelect;
    QPushButton* B2;
    QPushButton* B3;
    QPushButton* BEdit;
    QPushButton* BDelete;
    QPushButton* BCopy;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    TdmADOProjects* FProjects;
    TdmADOConnection* FOpen;
    std::unique_ptr<Ui::TfmProjectsManagement> ui;
};

// New installation: a name, a fresh copy of the template.
class TfmProjectsManagementNew : public QDialog {
    Q_OBJECT
public:
    TfmProjectsManagementNew(TdmADOProjects* Projects, QWidget* Parent);
    ~TfmProjectsManagementNew() override;
    void B1Click();
    QLineEdit* e1;
    QPushButton* B1;
    QPushButton* B2;

private:
    TdmADOProjects* FProjects;
    std::unique_ptr<Ui::TfmProjectsManagementNew> ui;
};

// Copy of an installation under a new name.
class TfmProjectsManagementCopy : public QDialog {
    Q_OBJECT
public:
    TfmProjectsManagementCopy(TdmADOProjects* Projects, TdmADOConnection* Open, QWidget* Parent);
    ~TfmProjectsManagementCopy() override;
    void B1Click();
    QComboBox* C1;
    QLineEdit* e1;
    QPushButton* B1;
    QPushButton* B2;

private:
    TdmADOProjects* FProjects;
    TdmADOConnection* FOpen;
    std::unique_ptr<Ui::TfmProjectsManagementCopy> ui;
};
