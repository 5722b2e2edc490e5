#pragma once
// The interface settings of a General contact: its coding (from the formats
// file), its RTP replicas, its coding profile name and its proxy SIP account.
// It lives as long as its contact dialog and keeps its pages between openings.
#include "calls/uContactBookRules.h"
#include "storage/uContactBooksStore.h"

#include <QDialog>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class QLineEdit;
namespace Ui {
class TfmBooksManagementAdvance;
}
namespace corvane::books {
class TTextRowsModel;
}

class TfmBooksManagementAdvance : public QDialog {
    Q_OBJECT
public:
    // ContactId 0: a new contact. Edit: the pages start from the stored contact.
    TfmBooksManagementAdvance(QWidget* Owner, corvane::TContactBooksStore& Store, int ContactId, bool Edit);
    ~TfmBooksManagementAdvance() override;

    // Shows and fills the page of that interface; false (with the reason told) when the formats cannot be read.
    bool SetInterface(int InterfaceId);
    int Interface() const { return m_interface; }
    // What that interface's page holds (nothing for a page never shown).
    corvane::TGeneralContactData Data(int InterfaceId) const;
    const std::vector<corvane::books::TCodingRow>& CodingRows() const { return m_codings; }
    void SelectCoding(int Row);

    // Handlers.
    void BNewReplicaClick();
    void BEditReplicaClick();
    void bSIPAccountsClick();
    // The open children (none when closed).
    QDialog* ReplicaEditor() const { return m_replicaEditor; }
    QDialog* ProfilePicker() const { return m_profiles; }
    QDialog* AccountsWindow() const { return m_accounts; }

private:
    void FillAccounts(int Selected);
    void ShowReplicas();
    void EnableReplicaButtons();
    // Row -1: a new replica.
    void OpenReplicaEditor(int Row);
    // The profile picker over every device; its choice goes into Field.
    void PickProfile(QLineEdit* Field);
    int SelectedCodingRow() const;
    // What the shown page holds.
    corvane::TGeneralContactData PageData() const;

    std::unique_ptr<Ui::TfmBooksManagementAdvance> ui;
    corvane::TContactBooksStore& m_store;
    int m_contactId = 0;
    bool m_edit = false;
    int m_interface = 0;
    std::vector<corvane::books::TCodingRow> m_codings;
    std::vector<corvane::TContactReplica> m_replicas;
    // The pages of the interfaces shown before, each as it was left.
    std::map<int, corvane::TGeneralContactData> m_pages;
    corvane::books::TTextRowsModel* m_codingsModel = nullptr;
    corvane::books::TTextRowsModel* m_replicasModel = nullptr;
    QPointer<QDialog> m_replicaEditor;
    QPointer<QDialog> m_profiles;
    QPointer<QDialog> m_accounts;
};
