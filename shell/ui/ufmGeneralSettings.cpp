#include "shell/ui/ufmGeneralSettings.h"

#include "device/ui/uMessageService.h"
#include "shell/ui/uSettingsRules.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace corvane::settings;

namespace {
QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}
QString secondsText(int value) { return QString::number(value) + QStringLiteral(" sec."); }

struct OptionSpec {
    const char* Name;
    const char* Label;
    const char* Key;
};
const OptionSpec kOptions[7] = {
    {"ImgContactGrid", "Contacts Grid Edition", "CONTACT_GRID_EDT"},
    {"ImgPermanentCall", "Permanent Call visible in Equipment List", "LIST_PERM_SHOW"},
    {"ImgSymmetricRtp", "Symmetric RTP visible in Equipment List", "LIST_RTP_SHOW"},
    {"ImgDevice", "Device visible in Equipment List", "LIST_DEVICE_SHOW"},
    {"ImgIP", "IP visible in Equipment List", "LIST_IP_SHOW"},
    {"ImgIncoming", "Incoming Remote Connections", "INCOMING_RMT_CONNECT"},
    {"ImgRtpTx", "RTP Tx visible in Equiment List", "LIST_RTP_TX_SHOW"},
};
constexpr int kNetPage = 2;
} // namespace

TfmGeneralSettings::TfmGeneralSettings(QWidget* Owner, TdmADOProjects*)
    : QWidget(Owner, Qt::Window)
{
    setObjectName(QStringLiteral("fmGeneralSettings"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ControlCORVANE"));
    m_own.SaveInRegistry = true;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(QStringLiteral("General application values."), this, QStringLiteral("LHeading")));
    layout->addWidget(plainLabel(QStringLiteral("Autodiscovering and Remote connection."), this,
                                 QStringLiteral("LHeading2")));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages, 1);

    auto makeBar = [this](QSlider*& bar, QLabel*& label, const char* barName, const char* labelName) {
        bar = new QSlider(Qt::Vertical, this);
        bar->setObjectName(QString::fromLatin1(barName));
        bar->setRange(1, 100);
        label = plainLabel(QString(), this, QString::fromLatin1(labelName));
    };

    // Autodiscovering
    auto* discovery = new QWidget(m_pages);
    auto* dLayout = new QVBoxLayout(discovery);
    makeBar(m_bar00, m_lBar00, "Bar00", "LBar00");
    auto* dRow = new QHBoxLayout;
    dRow->addWidget(m_bar00);
    dRow->addWidget(m_lBar00);
    dRow->addWidget(plainLabel(QStringLiteral("If response time for autodiscovering is set too short\r\nthe application "
                                              "may not receive equipment answers."),
                               discovery),
                    1);
    dLayout->addLayout(dRow);
    m_avoid = new QCheckBox(QStringLiteral("Avoid Autodiscovering on starting application."), discovery);
    m_avoid->setObjectName(QStringLiteral("ImgAvoid"));
    dLayout->addWidget(m_avoid);
    m_pages->addTab(discovery, QStringLiteral("Autodiscovering"));

    // Remote connection
    auto* remote = new QWidget(m_pages);
    auto* rLayout = new QHBoxLayout(remote);
    makeBar(m_bar01, m_lBar01, "Bar01", "LBar01");
    rLayout->addWidget(m_bar01);
    rLayout->addWidget(m_lBar01);
    rLayout->addWidget(plainLabel(QStringLiteral("On timeout, the new equipment will be added automatically\r\nto the "
                                                 "DataBase."),
                                  remote),
                       1);
    m_pages->addTab(remote, QStringLiteral("Remote connection"));

    // Net connection
    auto* net = new QWidget(m_pages);
    auto* nLayout = new QVBoxLayout(net);
    auto* form = new QFormLayout;
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    auto makeField = [&](QLineEdit*& field, const char* name, const char* caption, const char* unit, bool visible) {
        field = new QLineEdit(net);
        field->setObjectName(QString::fromLatin1(name));
        field->setValidator(digits);
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(plainLabel(QString::fromLatin1(unit), net));
        auto* label = plainLabel(QString::fromLatin1(caption), net);
        form->addRow(label, row);
        if (!visible) {
            label->hide();
            field->hide();
            for (int i = 0; i < row->count(); ++i)
                if (QWidget* w = row->itemAt(i)->widget())
                    w->hide();
        }
    };
    makeField(m_watchdog, "EWatchDog", "KeepAlive timer :", "sec.", true);
    makeField(m_keepAlive, "EKeepAlive", "Send KeepAlive every :", "ms", true);
    makeField(m_dataIn, "EDataIn", "Process Data TCP/IP IN :", "ms", false);
    makeField(m_screen, "EScreen", "Get current equipment screen every", "sec.", false);
    nLayout->addLayout(form);
    nLayout->addWidget(plainLabel(
        QStringLiteral("You should not change these parameters unless\r\nyou are aware of the meaning of each one.\r\nAn "
                       "erroneously configured parameter may cause inconsistency\r\nin the communication between "
                       "application and equipment."),
        net));
    nLayout->addWidget(plainLabel(QStringLiteral("Changes will be effective next time \r\nthe application starts."), net));
    m_pages->addTab(net, QStringLiteral("Net connection"));

    // Options
    auto* options = new QWidget(m_pages);
    auto* oLayout = new QVBoxLayout(options);
    for (int i = 0; i < 7; ++i) {
        m_options[i] = new QCheckBox(QString::fromLatin1(kOptions[i].Label), options);
        m_options[i]->setObjectName(QString::fromLatin1(kOptions[i].Name));
        oLayout->addWidget(m_options[i]);
    }
    auto* vuRow = new QHBoxLayout;
    vuRow->addWidget(plainLabel(QStringLiteral("Max VUMeters to Show:"), options));
    m_vus = new QSpinBox(options);
    m_vus->setObjectName(QStringLiteral("spVUs"));
    m_vus->setRange(2, 20);
    vuRow->addWidget(m_vus);
    m_reboot = plainLabel(QStringLiteral("Reboot to apply changes."), options, QStringLiteral("LReboot"));
    m_reboot->hide();
    vuRow->addWidget(m_reboot);
    vuRow->addStretch(1);
    oLayout->addLayout(vuRow);
    oLayout->addStretch(1);
    m_pages->addTab(options, QStringLiteral("Options"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("B1"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("BClose"));
    buttons->addWidget(ok);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // Values.
    m_bar00->setValue(m_settings.GetMaxTimeDiscovering());
    m_bar01->setValue(m_settings.GetMaxTimeListenAutoInsert());
    m_lBar00->setText(secondsText(m_bar00->value()));
    m_lBar01->setText(secondsText(m_bar01->value()));
    m_avoid->setChecked(m_settings.GetAvoidAutoDiscovering());
    m_watchdog->setText(QString::number(GetWatchdogKeepAlive()));
    m_keepAlive->setText(QString::number(GetKeepAliveTimeToSend()));
    m_dataIn->setText(QString::number(GetTimePerformDataIn()));
    m_screen->setText(QString::number(GetTimeGetScreen()));
    for (int i = 0; i < 7; ++i)
        m_options[i]->setChecked(m_own.ReadBool(QStringLiteral("GENERAL"), QString::fromLatin1(kOptions[i].Key), true));
    {
        const QSignalBlocker block(m_vus);
        m_vus->setValue(m_own.ReadInteger(QStringLiteral("Vumeters"), QStringLiteral("MaxVuToShow"), 2));
    }
    m_pages->setCurrentIndex(0);

    connect(m_bar00, &QSlider::valueChanged, this, [this](int v) { m_lBar00->setText(secondsText(v)); });
    connect(m_bar01, &QSlider::valueChanged, this, [this](int v) { m_lBar01->setText(secondsText(v)); });
    connect(m_vus, &QSpinBox::valueChanged, this, &TfmGeneralSettings::spVUsChange);
    connect(m_pages, &QTabWidget::currentChanged, this, &TfmGeneralSettings::PageControl1Change);
    connect(ok, &QPushButton::clicked, this, &TfmGeneralSettings::B1Click);
    connect(closeButton, &QPushButton::clicked, this, &TfmGeneralSettings::BCloseClick);
}

void TfmGeneralSettings::PageControl1Change(int Index)
{
    {
        const QSignalBlocker block(m_vus);
        m_vus->setValue(m_own.ReadInteger(QStringLiteral("Vumeters"), QStringLiteral("MaxVuToShow"), 2));
    }
    if (Index == kNetPage && m_lastPage != kNetPage) {
        const bool go = corvane::MessageService::AskOkCancel(
            this, QStringLiteral("Advanced parameters.\r\nPlease, make sure you know the meaning of each parameter "
                                 "before applying changes.\r\n\r\nDo you want to continue ?"));
        if (!go) {
            m_lastPage = 0;
            const QSignalBlocker block(m_pages);
            m_pages->setCurrentIndex(0);
            return;
        }
    }
    m_lastPage = Index;
}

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
    bool* options[7] = {&values.ContactGridEdit, &values.ListPermShow,   &values.ListRtpShow,
                        &values.ListDeviceShow,  &values.ListIpShow,     &values.IncomingRemoteConnect,
                        &values.ListRtpTxShow};
    for (int i = 0; i < 7; ++i)
        *options[i] = m_options[i]->isChecked();
    QString error;
    const auto writes = GeneralWrites(values, &error);
    if (writes.empty()) {
        corvane::MessageService::Inform(this, error);
        return;
    }
    ApplyGeneralWrites(writes, m_settings, m_own);
    if (OnSettingsWritten)
        OnSettingsWritten();
    close();
}

void TfmGeneralSettings::BCloseClick() { close(); }

void TfmGeneralSettings::closeEvent(QCloseEvent* Event)
{
    Event->accept();
    if (OnClose) {
        auto handler = std::move(OnClose);
        OnClose = nullptr;
        handler(this);
    }
}
