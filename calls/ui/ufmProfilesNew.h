#pragma once
// The new-profile dialog of one device and, derived from it, the edit dialog.
// The user names the profile and lists codings picked from the device's
// supported ones, in the order they are to be offered. Nothing is written or
// sent here: "Add" hands the new profile to the opener and stays open for the
// next one; the edit dialog's "Apply" hands the changed copy over and closes.
#include "calls/uProfileModels.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class TfmProfilesNew;
}

class TdmADOConnection;
class TfmProfilesNEWSelectCoding;

// The keys the description takes: letters A to Z and a to z, digits and the blank.
bool IsProfileDescriptionChar(QChar C);

class TfmProfilesNew : public QDialog {
    Q_OBJECT
public:
    // Supported: the device's supported codings (copied; none: the picker is
    // empty). Connection: the installation's database module, not owned.
    TfmProfilesNew(QWidget* Owner, const TAudioFormatsList* Supported, int DeviceId, const QString& DeviceDescription,
                   const TdmADOConnection* Connection);
    ~TfmProfilesNew() override;

    void BAddCodecClick();
    void B2Click();
    void BUpClick();
    void BDownClick();
    virtual void BAddClick();
    void B5Click();
    // Appends the codings not chosen yet.
    void FormatsAdded(const TAudioFormatsList& Formats);

    const corvane::TCodingsModel& Chosen() const { return m_chosen; }
    TfmProfilesNEWSelectCoding* Picker() const;
    int DeviceId() const { return m_deviceId; }

    std::unique_ptr<Ui::TfmProfilesNew> ui;

signals:
    // One new profile without object name; the list lives for the call only.
    void addProfiles(int DeviceId, TProfileList* Profiles);

protected:
    // The description and at least one coding; else the message, false.
    bool CheckFilled();
    // The current row when it is selected; -1 otherwise.
    int SelectedRow() const;
    void ListCodingChange();
    void SelectRow(int Row);

    int m_deviceId;
    QString m_description;
    const TdmADOConnection* m_connection;
    TAudioFormatsList m_supported;
    corvane::TCodingsModel m_chosen{QStringLiteral("SampleBits")};
    QPointer<TfmProfilesNEWSelectCoding> m_picker;
};

class TfmProfilesEdit : public TfmProfilesNew {
    Q_OBJECT
public:
    // Works on a copy of Profile.
    TfmProfilesEdit(QWidget* Owner, const TProfileDDBB& Profile, const TAudioFormatsList* Supported, int DeviceId,
                    const QString& DeviceDescription, const TdmADOConnection* Connection);
    ~TfmProfilesEdit() override;

    void BAddClick() override;
    const TProfileDDBB& Copy() const { return *m_copy; }

signals:
    // The changed copy; it lives for the call only.
    void profileEdited(TProfileDDBB* Profile);

private:
    std::unique_ptr<TProfileDDBB> m_copy;
};
