#pragma once
// The picker of a device's supported codings for a new or edited profile:
// "Add selected" hands copies of the selected codings, in row order, to the
// profile dialog and stays open.
#include "calls/uProfileModels.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfmProfilesNEWSelectCoding;
}

class TfmProfilesNEWSelectCoding : public QDialog {
    Q_OBJECT
public:
    TfmProfilesNEWSelectCoding(QWidget* Owner, const TAudioFormatsList& Supported, int DeviceId,
                               const QString& DeviceDescription);
    ~TfmProfilesNEWSelectCoding() override;

    void BAddClick();
    void B5Click();

    const corvane::TCodingsModel& Codings() const { return m_codings; }
    std::unique_ptr<Ui::TfmProfilesNEWSelectCoding> ui;

signals:
    // The list lives for the call only.
    void formatsSelected(int DeviceId, const TAudioFormatsList& Formats);

private:
    int m_deviceId;
    corvane::TCodingsModel m_codings{QStringLiteral("SampleBits")};
};
