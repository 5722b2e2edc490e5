/*
 * Edits the device's ancillary data settings, either for one selectable channel or for two
 * separate ports. LoadValues copies the held configuration into the widgets and the tick members,
 * clicks change only those, and BOkClick writes them back and sends the update. TwoPorts picks the
 * page, the load branch and the save branch, so these have to change together. While m_loading is
 * set, the channel list's handler stays quiet.
 */
#include "config/ufmAncillaryDataConfig.h"

#include "ui_ufmAncillaryDataConfig.h"

#include "config/uPeripheryPictures.h"
#include "config/uPeripheryRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

TfmAncillaryDataConfig::TfmAncillaryDataConfig(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmAncillaryDataConfig>())
{
    ui->setupUi(this);
    ui->PageControl->setCurrentWidget(TwoPorts() ? ui->tbComV3 : ui->tbComStd);
    ui->LCorvane->setText(DeviceDescription());
    for (QLabel* tick : {ui->ImgTICK1, ui->ImgV3TICK1, ui->Imgv3TICK2})
        corvane::MakeClickable(tick, [this, tick] { ImgTICK1Click(tick); });
    // The signal also fires when code clears, fills or selects in the list, hence the flag.
    // LoadValues runs after this connection and relies on it.
    connect(ui->CChannelx, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            CChannelxChange();
    });
    connect(ui->BOk, &QPushButton::clicked, this, &TfmAncillaryDataConfig::BOkClick);
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    LoadValues();
}

// Defined here, where the Ui class is complete, because unique_ptr needs the full type to delete
// it.
TfmAncillaryDataConfig::~TfmAncillaryDataConfig() = default;

bool TfmAncillaryDataConfig::TwoPorts() const
{
    return Device() && Device()->Model() == modelTalum3;
}

// The rates follow the channel selected in CChannelx, so that list has to be settled first. With
// nothing selected there, channel 2's interface decides.
void TfmAncillaryDataConfig::FillBaudRate(QComboBox* List)
{
    List->clear();
    if (Device())
        List->addItems(corvane::AncillaryBaudRates(
            Device()->GetChannelInterfaceKind(corvane::AncillaryChannelOfEntry(ui->CChannelx->currentText()))));
}

void TfmAncillaryDataConfig::SelectBaudRate(QComboBox* List, int BaudRate)
{
    QStringList rates;
    for (int i = 0; i < List->count(); ++i)
        rates << List->itemText(i);
    // A stored rate the list lacks selects the first entry, and an empty list ends without a
    // selection. A stored 19200 on an ISDN channel thus shows 9600.
    List->setCurrentIndex(corvane::AncillaryBaudIndex(rates, BaudRate));
}

// The image itself is not among the widgets switched, so a click can turn the setting on again.
void TfmAncillaryDataConfig::ShowTick(QLabel* Image, bool On, std::initializer_list<QWidget*> Follow)
{
    Image->setPixmap(corvane::TickBoxPicture(On));
    Image->setProperty("ticked", On);
    for (QWidget* w : Follow)
        w->setEnabled(On);
}

void TfmAncillaryDataConfig::LoadValues()
{
    if (!Device())
        return;
    m_loading = true;
    for (QComboBox* list : {ui->CChannelx, ui->CBaudRatex, ui->cbBaudrate1, ui->cbBaudrate2}) {
        list->clear();
        list->setEnabled(false);
    }
    ui->LChannel->setEnabled(false);
    ui->LBaudRate->setEnabled(false);
    const int note = corvane::AncillaryIsdnNote(Device()->Model());
    if (note >= 0)
        ui->LabelInfoISDN->setVisible(note == 1);

    const TAncillaryDataItemConf& conf = Device()->Info().ConfigList.AncillaryData.Conf;
    if (TwoPorts()) {
        m_tag1 = conf.Ch1Enabled ? 1 : 0;
        m_tag2 = conf.Ch2Enabled ? 1 : 0;
        // Both lists follow channel 2's interface: the channel list is empty here.
        FillBaudRate(ui->cbBaudrate1);
        FillBaudRate(ui->cbBaudrate2);
        SelectBaudRate(ui->cbBaudrate1, conf.Ch1BaudRate);
        SelectBaudRate(ui->cbBaudrate2, conf.Ch2BaudRate);
        ShowTick(ui->ImgV3TICK1, m_tag1 == 1, {ui->cbBaudrate1});
        ShowTick(ui->Imgv3TICK2, m_tag2 == 1, {ui->cbBaudrate2});
    } else {
        m_enabled = conf.Enabled;
        for (int channel = 0; channel < 2; ++channel) {
            const TInterfaceKind kind = Device()->GetChannelInterfaceKind(channel);
            // Only channels on the two interface kinds that have baud rates are offered.
            if (kind == interfaceKindAoip || kind == interfaceKindIsdn)
                ui->CChannelx->addItem(Device()->Info().DeviceLists.Channels.GetItem(channel).DisplayName());
        }
        // If the stored channel is not offered, findText gives -1 and nothing is selected; OK then
        // asks for values as long as the tick is on.
        ui->CChannelx->setCurrentIndex(ui->CChannelx->findText(conf.ChannelText()));
        // The channel handler is muted during loading, so the rates must be filled by hand, after
        // the channel is selected.
        FillBaudRate(ui->CBaudRatex);
        SelectBaudRate(ui->CBaudRatex, conf.BaudRate);
        // Comes last to set the enabled state of the lists and labels, which were all disabled at
        // the start.
        ShowTick(ui->ImgTICK1, m_enabled, {ui->CChannelx, ui->CBaudRatex, ui->LChannel, ui->LBaudRate});
    }
    m_loading = false;
}

// Changes the form only; the device hears of it on OK.
void TfmAncillaryDataConfig::ImgTICK1Click(QLabel* Image)
{
    if (Image == ui->ImgTICK1) {
        m_enabled = !m_enabled;
        ShowTick(ui->ImgTICK1, m_enabled, {ui->CChannelx, ui->CBaudRatex, ui->LChannel, ui->LBaudRate});
    } else if (Image == ui->ImgV3TICK1) {
        m_tag1 = m_tag1 == 1 ? 0 : 1;
        ShowTick(ui->ImgV3TICK1, m_tag1 == 1, {ui->cbBaudrate1});
    } else {
        m_tag2 = m_tag2 == 1 ? 0 : 1;
        ShowTick(ui->Imgv3TICK2, m_tag2 == 1, {ui->cbBaudrate2});
    }
}

void TfmAncillaryDataConfig::CChannelxChange()
{
    m_loading = true;
    FillBaudRate(ui->CBaudRatex);
    // Starts again from the stored rate, not from one picked before the channel changed. With
    // 19200 stored, moving to an ISDN channel selects 9600 and moving back to an AoIP one selects
    // 19200.
    if (Device())
        SelectBaudRate(ui->CBaudRatex, Device()->Info().ConfigList.AncillaryData.Conf.BaudRate);
    m_loading = false;
}

void TfmAncillaryDataConfig::BOkClick()
{
    if (!Device()) {
        close();
        return;
    }
    // Works on a copy, so leaving at the message below keeps the held configuration untouched.
    TAncillaryDataItem item = Device()->Info().ConfigList.AncillaryData;
    if (TwoPorts()) {
        item.Conf.Ch1Enabled = m_tag1 == 1;
        item.Conf.Ch2Enabled = m_tag2 == 1;
        // An empty list (a channel on neither AoIP nor ISDN) has no rate to
        // store: the port keeps the rate the model holds.
        if (ui->cbBaudrate1->currentIndex() >= 0)
            item.Conf.Ch1BaudRate = ui->cbBaudrate1->currentText().toInt();
        if (ui->cbBaudrate2->currentIndex() >= 0)
            item.Conf.Ch2BaudRate = ui->cbBaudrate2->currentText().toInt();
    } else {
        if (m_enabled && (ui->CChannelx->currentIndex() < 0 || ui->CBaudRatex->currentIndex() < 0)) {
            Tell(QStringLiteral("Please select values."));
            return;
        }
        item.Conf.Enabled = m_enabled;
        // When switched off, channel and rate keep their held values and are sent along unchanged.
        if (m_enabled) {
            item.Conf.Channel = IsSecondChannelCaption(ui->CChannelx->currentText()) ? 1 : 0;
            item.Conf.BaudRate = ui->CBaudRatex->currentText().toInt();
        }
    }
    // The held configuration takes the new values as well, since the next LoadValues reads from
    // there.
    Device()->EditInfo().ConfigList.AncillaryData = item;
    Device()->SendAncillaryDataUpdate(item);
    close();
}
