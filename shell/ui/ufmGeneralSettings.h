#pragma once
// "General Application Values": discovery, remote connection, link timers and
// the options of the equipment list; everything is written on "OK" only
// after every field was checked.
#include "storage/cdsIni.h"
#include "storage/udmDataSettings.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfmGeneralSettings;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTabWidget;
class TdmADOProjects;

class TfmGeneralSettings : public QWidget {
    Q_OBJECT
public:
    TfmGeneralSettings(QWidget* Owner, TdmADOProjects* Projects);
    ~TfmGeneralSettings() override;

    // Run after a successful "OK" (the equipment list grid reads its options again).
    std::function<void()> OnSettingsWritten;

    void B1Click();
    void BCloseClick();
    void PageControl1Change(int Index);
    void spVUsChange(int Value);

    QTabWidget* Pages() const { return m_pages; }

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    std::unique_ptr<Ui::TfmGeneralSettings> ui;
    TdmDataSettings m_settings;
    TdsIni m_own;
    QTabWidget* m_pages = nullptr;
    QSlider* m_bar00 = nullptr;
    QSlider* m_bar01 = nullptr;
    QLabel* m_lBar00 = nullptr;
    QLabel* m_lBar01 = nullptr;
    QCheckBox* m_avoid = nullptr;
    QSpinBox* m_vus = nullptr;
    QLabel* m_reboot = nullptr;
    QLineEdit* m_watchdog = nullptr;
    QLineEdit* m_keepAlive = nullptr;
    QLineEdit* m_dataIn = nullptr;
    QLineEdit* m_screen = nullptr;
    QCheckBox* m_options[7] = {};
    // The default remote-control password as shown at opening: written only when changed.
    QLineEdit* m_remotePass = nullptr;
    QString m_remotePassShown;
    int m_lastPage = 0;
};
