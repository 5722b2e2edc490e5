/*
 * Declares the dialog that edits groups and their members: the click handlers are public next to
 * the widgets they serve, while the data module and the form are owned privately.
 */
#pragma once
// The groups editor: groups on the left; the members of the current group and
// the devices and names that could join it on the right.
#include <QDialog>

#include <memory>

namespace Ui {
class TfmGroups;
}
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TdmGroups;

class TdmADOConnection;

class TfmGroups : public QDialog {
    Q_OBJECT
public:
    TfmGroups(const TdmADOConnection& Connection, QWidget* Parent = nullptr);
    ~TfmGroups() override;

    void GroupChanged();
    void UpdateMoveButtons();
    void sbAddClick();
    void sbModifyClick();
    void sbAcceptPrgClick();
    void sbCancelPrgClick();
    void sbDeleteClick();
    void btUpClick();
    void BtDownClick();

    // These pointers are set in the constructor after setupUi; the widgets belong to the dialog's
    // object tree and are not deleted through them.
    QTableView* GridGroups;
    QTableView* GridMembers;
    QTableView* GridCandidates;
    QLabel* lbGroup;
    QPushButton* sbAdd;
    QPushButton* sbModify;
    QPushButton* sbDelete;
    QFrame* paEdit;
    QLineEdit* eName;
    QPushButton* sbAcceptPrg;
    QPushButton* sbCancelPrg;
    QPushButton* BtDown;
    QPushButton* btUp;
    QPushButton* BClose;

protected:
    void done(int Result) override;

private:
    void openEdit(const QString& Name, int IdGroup);
    void closeEdit();
    int currentGroup() const;
    QString currentGroupName() const;
    void showCurrentGroup();
    std::unique_ptr<Ui::TfmGroups> ui;
    std::unique_ptr<TdmGroups> FGroups;
    // Id of the group being renamed, or 0 while a new one is entered.
    int FEditingGroup = 0;
    // True once closing has reloaded the equipment list's groups.
    bool FClosed = false;
};
