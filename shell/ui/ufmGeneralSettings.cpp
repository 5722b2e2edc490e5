/*
 * Shows the general settings and stores them when B1 is clicked. The constructor loads the widgets
 * from m_settings, m_own and a few global getters, and only then connects the handlers. B1Click
 * collects the widgets into a GeneralValues, lets GeneralWrites turn it into a list of writes or
 * an error, applies that list and closes the window. The VU count takes another path: spVUsChange
 * stores it at every change, without waiting for B1. Entering the advanced page asks for
 * confirmation first.
 */
#include "shell/ui/ufmGeneralSettings.h"
#include "protocol/ui/uWindowKit.h"
#include "protocol/ui/uViewFit.h"

#include "device/uDiscoveryTicks.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "shell/ui/uSettingsRules.h"
#include "ui_ufmGeneralSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <array>

using namespace corvane::settings;

namespace {
// The bars count ticks; the labels say the time they make.
QString secondsText(int ticks, int tickMs)
{
    // Dividing by 1000.0 keeps the fraction: 3 ticks of 250 ms give "0.75 sec.". The 'g' format
    // with 4 digits drops trailing zeros, so 20 ticks of 500 ms give "10 sec.".
    return QString::number(ticks * tickMs / 1000.0, 'g', 4) + QStringLiteral(" sec.");
}

// The keys of the seven Options switches, in the order of the page.
const char* const kOptionKeys[7] = {"CONTACT_GRID_EDT", "LIST_PERM_SHOW",       "LIST_RTP_SHOW",   "LIST_DEVICE_SHOW",
                                    "LIST_IP_SHOW",     "INCOMING_RMT_CONNECT", "LIST_RTP_TX_SHOW"};
// Index of the page in PageControl1 that asks before it is used; it must follow the order of the
// tabs.
constexpr int kNetPage = 2;
} // namespace

TfmGeneralSettings::TfmGeneralSettings(QWidget* Owner, TdmADOProjects*)
    : QWidget(Owner, corvane::kOverOpenerWindow)
    , ui(std::make_unique<Ui::TfmGeneralSettings>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    corvane::CentreOverOwnerOnFirstShow(this);
    m_own.SaveInRegistry = true;
    m_pages = ui->PageControl1;
    m_bar00 = ui->Bar00;
    m_bar01 = ui->Bar01;
    m_lBar00 = ui->LBar00;
    m_lBar01 = ui->LBar01;
    m_avoid = ui->ImgAvoid;
    m_vus = ui->spVUs;
    m_reboot = ui->LReboot;
    m_watchdog = ui->EWatchDog;
    m_keepAlive = ui->EKeepAlive;
    m_dataIn = ui->EDataIn;
    m_screen = ui->EScreen;
    // The order must match kOptionKeys and the pointer array in B1Click, since only the index ties
    // them together: index 3 is ImgDevice, "LIST_DEVICE_SHOW" and ListDeviceShow.
    const std::array<QCheckBox*, 7> options = {ui->ImgContactGrid, ui->ImgPermanentCall, ui->ImgSymmetricRtp,
                                               ui->ImgDevice,      ui->ImgIP,            ui->ImgIncoming,
                                               ui->ImgRtpTx};
    std::copy(options.begin(), options.end(), m_options);
    // Lets only digits be typed, but an empty field passes as well.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit* field : {m_watchdog, m_keepAlive, m_dataIn, m_screen})
        field->setValidator(digits);
    m_remotePass = ui->EDefaultRemotePass;
    m_remotePass->setValidator(digits);

    // Values.
    m_bar00->setValue(m_settings.GetMaxTimeDiscovering());
    m_bar01->setValue(m_settings.GetMaxTimeListenAutoInsert());
    m_lBar00->setText(secondsText(m_bar00->value(), corvane::kDiscoveryTickMs));
    m_lBar01->setText(secondsText(m_bar01->value(), corvane::kAutoInsertTickMs));
    m_avoid->setChecked(m_settings.GetAvoidAutoDiscovering());
    m_watchdog->setText(QString::number(GetWatchdogKeepAlive()));
    m_keepAlive->setText(QString::number(GetKeepAliveTimeToSend()));
    m_dataIn->setText(QString::number(GetTimePerformDataIn()));
    m_screen->setText(QString::number(GetTimeGetScreen()));
    try {
        if (const std::optional<int> code = m_settings.GetDefaultRemotePass())
            m_remotePassShown = QString::number(*code);
    } catch (const std::exception&) {
        // Unreadable with this user's key: shown empty; a new one typed replaces it.
    }
    // m_remotePassShown keeps the text as loaded, so that B1Click can tell whether the user
    // changed it.
    m_remotePass->setText(m_remotePassShown);
    for (int i = 0; i < 7; ++i)
        m_options[i]->setChecked(m_own.ReadBool(QStringLiteral("GENERAL"), QString::fromLatin1(kOptionKeys[i]), true));
    {
        const QSignalBlocker block(m_vus);
        m_vus->setValue(m_own.ReadInteger(QStringLiteral("Vumeters"), QStringLiteral("MaxVuToShow"), 2));
    }
    m_pages->setCurrentIndex(0);

    // Connected after the values are set, so loading runs none of these handlers; that is why both
    // bar labels were filled by hand above.
    connect(m_bar00, &QSlider::valueChanged, this, [this](int v) { m_lBar00->setText(secondsText(v, corvane::kDiscoveryTickMs)); });
    connect(m_bar01, &QSlider::valueChanged, this, [this](int v) { m_lBar01->setText(secondsText(v, corvane::kAutoInsertTickMs)); });
    connect(m_vus, &QSpinBox::valueChanged, this, &TfmGeneralSettings::spVUsChange);
    connect(m_pages, &QTabWidget::currentChanged, this, &TfmGeneralSettings::PageControl1Change);
    connect(ui->B1, &QPushButton::clicked, this, &TfmGeneralSettings::B1Click);
    connect(ui->BClose, &QPushButton::clicked, this, &TfmGeneralSettings::BCloseClick);
    corvane::CloseOnEscape(this, ui->BClose);
}

TfmGeneralSettings::~TfmGeneralSettings() = default;

void TfmGeneralSettings::PageControl1Change(int Index)
{
    {
        // Without the blocker, a changed value would run spVUsChange, which would write it back
        // and show the LReboot label although the user changed nothing.
        const QSignalBlocker block(m_vus);
        m_vus->setValue(m_own.ReadInteger(QStringLiteral("Vumeters"), QStringLiteral("MaxVuToShow"), 2));
    }
    // m_lastPage is the page being left, so the question comes each time the page is entered from
    // another one. The page is already the current one while the question is open.
    if (Index == kNetPage && m_lastPage != kNetPage) {
        const bool go = corvane::MessageService::AskOkCancel(
            this, QStringLiteral("Advanced parameters.\r\nPlease, make sure you know the meaning of each parameter "
                                 "before applying changes.\r\n\r\nDo you want to continue ?"));
        if (!go) {
            // Set by hand because the blocker below keeps this handler from running for the jump
            // back to page 0.
            m_lastPage = 0;
            const QSignalBlocker block(m_pages);
            m_pages->setCurrentIndex(0);
            return;
        }
    }
    m_lastPage = Index;
}

// Stored at once, so closing the window without B1 does not undo it.
void TfmGeneralSettings::spVUsChange(int Value)
{
    m_own.WriteInteger(QStringLiteral("Vumeters"), QStringLiteral("MaxVuToShow"), Value);
    m_reboot->show();
}

void TfmGeneralSettings::B1Click()
{
    GeneralValues values;
    values.MaxTimeDiscovering = m_bar00->value();
    values.MaxTimeListenAutoInsert = m_bar01->value();
    values.AvoidAutoDiscovering = m_avoid->isChecked();
    values.WatchdogKeepAlive = m_watchdog->text();
    values.KeepAliveTimeToSend = m_keepAlive->text();
    values.TimePerformDataIn = m_dataIn->text();
    values.TimeGetScreen = m_screen->text();
    // Points at the fields in the order of m_options, so the loop can fill them by index.
    bool* options[7] = {&values.ContactGridEdit, &values.ListPermShow,   &values.ListRtpShow,
                        &values.ListDeviceShow,  &values.ListIpShow,     &values.IncomingRemoteConnect,
                        &values.ListRtpTxShow};
    for (int i = 0; i < 7; ++i)
        *options[i] = m_options[i]->isChecked();
    QString error;
    const auto writes = GeneralWrites(values, &error);
    // An empty list means the values were refused, with the reason in error. Nothing has been
    // stored at this point and the window stays open for a correction.
    if (writes.empty()) {
        corvane::MessageService::Inform(this, error);
        return;
    }
    ApplyGeneralWrites(writes, m_settings, m_own);
    const QString remotePass = m_remotePass->text();
    // Unchanged text is not stored. A code that could not be read was shown empty, so it stays as
    // it is unless something is typed.
    if (remotePass != m_remotePassShown)
        corvane::Reported(parentWidget(), QStringLiteral("Storing the default remote control password"), [&] {
            // An emptied field passes nullopt instead of a number; "1234" passes 1234.
            m_settings.SetDefaultRemotePass(remotePass.isEmpty() ? std::nullopt : std::optional<int>(remotePass.toInt()));
        });
    // The callback is optional. It runs after the writes, so it can read the new values, and
    // before close(), which leads to this window's deletion through WA_DeleteOnClose.
    if (OnSettingsWritten)
        OnSettingsWritten();
    close();
}

void TfmGeneralSettings::BCloseClick() { close(); }

void TfmGeneralSettings::closeEvent(QCloseEvent* Event)
{
    Event->accept();
}
