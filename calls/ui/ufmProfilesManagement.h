#pragma once
// The coding profiles of every device of the installation, as the devices'
// reports left them in the database: a device list, the selected device's
// profiles and the codings of the selected profile. The window never talks to
// a device: new, changed and deleted profiles (and profiles dragged onto
// another device) leave through its signals, and its opener sends them.
// It follows the devices' profile reports through the fleet.
//
// As a picker (SetPickerMode) it only lists: a double click on a profile ends
// it with OK and SelectedProfileName() says which.
#include "calls/uProfileModels.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class TfmProfilesManagement;
}

class TdmADOConnection;
class TfmProfilesEdit;
class TfmProfilesInfo;
class TfmProfilesNew;
class TfmProfilesCopyExiting;
class TAudioFormatsAOIPSupportedList;
class TCorvane;
namespace corvane {
class TCorvaneFleet;
}

class TfmProfilesManagement : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxProfiles = 10;
    // Connection: the installation's database module. Supported: the codings
    // each device's AoIP interface supports (none for a picker). Fleet: the
    // open installation's devices (may be none). None of them is owned; each
    // outlives the window. Caption replaces "Profile Coding List from Equipment".
    TfmProfilesManagement(QWidget* Owner, const TdmADOConnection* Connection,
                          const TAudioFormatsAOIPSupportedList* Supported, corvane::TCorvaneFleet* Fleet,
                          const QString& Caption);
    ~TfmProfilesManagement() override;

    // Reads the selected device's profiles again (and rebuilds the capacity window).
    void ProfilesReceived();
    void SetPickerMode();
    // The name of the selected profile; empty when none.
    QString SelectedProfileName() const;

    // Handlers.
    void BNewProfileClick();
    void BEditProfileClick();
    void BDeleteContactClick();
    void BCapacityClick();
    void BClose1Click();
    void Tv1Change();
    void ListLProfilesChange();
    void ListLProfilesDblClick();
    // Profile rows dropped on the device of row TargetRow.
    void Tv1DragDrop(int TargetRow, const corvane::TProfileRowsDrag& Drag);

    // What tests look at.
    const corvane::TProfileDevicesModel& Devices() const { return m_devices; }
    const corvane::TProfilesListModel& Profiles() const { return m_profiles; }
    const corvane::TCodingsModel& Codings() const { return m_codings; }
    int SelectedDeviceId() const;
    TfmProfilesNew* NewDialog() const;
    TfmProfilesEdit* EditDialog() const;
    TfmProfilesInfo* CapacityWindow() const;
    TfmProfilesCopyExiting* CopyQuestion() const;

    std::unique_ptr<Ui::TfmProfilesManagement> ui;

signals:
    // The lists and the profile live for the call only.
    void addProfiles(int DeviceId, TProfileList* Profiles);
    void modifyProfile(TProfileDDBB* Profile);
    void deleteProfiles(int DeviceId, TProfileList* Profiles);

protected:
    void done(int Result) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    struct TCopyRun;
    void LoadDevices();
    void ShowHeader();
    QString FreeText() const;
    QString SelectedDeviceText() const;
    QList<int> SelectedProfileRows() const;
    void ProfileEdited(TProfileDDBB* Profile);
    void CopyNext(std::shared_ptr<TCopyRun> Run);
    void FollowFleet();
    void DeviceReported(int IdCorvaneDDBB);
    const TAudioFormatsList* SupportedOf(int IdCorvaneDDBB) const;
    void SaveLayout();

    const TdmADOConnection* m_connection;
    const TAudioFormatsAOIPSupportedList* m_supported;
    QPointer<corvane::TCorvaneFleet> m_fleet;
    corvane::TProfileDevicesModel m_devices;
    corvane::TProfilesListModel m_profiles;
    corvane::TCodingsModel m_codings{QStringLiteral("Bits/sample")};
    QPointer<TfmProfilesNew> m_new;
    QPointer<TfmProfilesEdit> m_edit;
    QPointer<TfmProfilesInfo> m_info;
    QPointer<TfmProfilesCopyExiting> m_copyQuestion;
    bool m_picker = false;
    bool m_layoutSaved = false;
};
