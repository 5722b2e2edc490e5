/*
 * Reads one channel of a device into a plain ChannelInfoView and paints that view onto a small
 * tool window. ReadChannelInfo does the questioning of the device and ShowView does the drawing,
 * with Refresh joining the two. The constructor runs Refresh once and the panel calls it again on
 * device events, so ShowView must cope with being repeated over its own earlier result. Pictures
 * loaded into the form's labels by the constructor serve as the stock from which ShowView takes
 * the lamp and on-air images.
 */
#include "panels/ufmChannelInfo.h"

#include "ui_ufmChannelInfo.h"
#include "protocol/ui/uViewFit.h"

#include "device/uTCorvane.h"
#include "device/uTCorvaneInfo.h"
#include "device/ui/uShownText.h"
#include "panels/uPanelPictures.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QCloseEvent>
#include <QTextCursor>

namespace corvane {

ChannelInfoView ReadChannelInfo(TCorvane& Device, int Channel)
{
    ChannelInfoView v;
    const TCorvaneInfo info(&Device, Channel);
    const TChannelItem& channel = Device.Info().DeviceLists.Channels.GetItem(Channel);

    v.Device = Device.Description();
    v.Caption = ChannelCaption(Channel, Device.Model());
    // Model 4 gets both the on-air part and the backup line, model 5 gets neither, and model 2
    // gets on-air only.
    v.ShowOnAir = Device.Model() != 5;
    v.ShowBackup = Device.Model() == 1 || Device.Model() == 4;

    // The two flags are compared separately, so a state that is neither word leaves both false and
    // ShowView greys both interface lines.
    v.MainActive = channel.MainBackupState == QLatin1String("MAIN_ACTIVE");
    v.BackupActive = channel.MainBackupState == QLatin1String("BACKUP_ACTIVE");
    info.GetInterfaceTypeText(false, v.Interface);
    QString backup;
    info.GetBackupInterfaceTypeText(backup);
    // Two conditions must hold for the backup's own text: backup enabled and a non-empty name.
    // Enabled with an empty name still reads "not selected".
    v.BackupInterface = channel.Config.backup_enabled && !backup.isEmpty() ? backup : QStringLiteral("not selected");

    // The same flag picks the text here and the memo's colours in ShowView, so the two agree.
    v.Connected = info.IsConnected();
    if (v.Connected)
        info.GetConnectionFormatText(false, v.Coding);
    else
        info.GetCodingText(false, v.Coding);

    v.TxAudio = info.GetTxAudio();
    v.OnAir = info.IsOnAir();
    info.GetInterfaceKindText(v.NetworkKind);
    info.GetLineStateWord(v.Status);
    info.GetConnectionText(v.Destination);
    // Without an "@" no lookup is made and RemoteDevice stays empty, which makes ShowView blank
    // its label.
    if (v.Destination.contains(QLatin1Char('@')))
        v.RemoteDevice = Device.DescriptionOfAddressIn(v.Destination);
    // Needs a connection as well: a disabled Tx on an idle channel raises no mark.
    v.TxOff = v.Connected && info.IsTxDisabled();
    return v;
}

} // namespace corvane

namespace {

void SetHighlight(QLabel* label, bool on)
{
    label->setStyleSheet(on ? QStringLiteral("color: green; font-weight: bold; font-size: 9pt;")
                            : QStringLiteral("color: grey;"));
}

// The background role is a parameter because a text edit fills itself with Base and plain widgets
// with Window. The text colour goes to both Text and WindowText for the same reason. The palette
// is changed as a copy and set back, so its other roles keep their values.
void SetColours(QWidget* widget, QPalette::ColorRole background, const QColor& back, const QColor& text)
{
    QPalette p = widget->palette();
    p.setColor(background, back);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    widget->setPalette(p);
}

} // namespace

// Any Channel other than 1 is taken as 0, so FChannel is a valid index for a two-channel list.
TfmChannelInfo::TfmChannelInfo(QWidget* Owner, int Channel, TCorvane* Device, int Left, int Top)
    : QWidget(Owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TfmChannelInfo>())
    , FChannel(Channel == 1 ? 1 : 0)
    , FDevice(Device)
{
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);
    setFixedSize(368, 326);
    move(Left, Top);
    corvane::CloseOnEscape(this);

    using corvane::DrawPanelPicture;
    using corvane::PanelPicture;
    // These must be set before the first Refresh, since ShowView copies the sync and on-air
    // pixmaps out of these labels.
    ui->ImgSyncRed->setPixmap(DrawPanelPicture(PanelPicture::LampRed));
    ui->ImgSyncGreen->setPixmap(DrawPanelPicture(PanelPicture::LampGreen));
    ui->ImgONAIR->setPixmap(DrawPanelPicture(PanelPicture::OnAirOn));
    ui->ImgOFFAIR->setPixmap(DrawPanelPicture(PanelPicture::OnAirOff));
    ui->ImgInterface->setPixmap(DrawPanelPicture(PanelPicture::InterfaceMain));
    ui->ImgInterfaceBackup->setPixmap(DrawPanelPicture(PanelPicture::InterfaceBackup));
    ui->ImgAudioDirectionRTP->setPixmap(DrawPanelPicture(PanelPicture::TxOff));

    Refresh();
    const bool nolk = FDevice->Model() == 5;
    // Hiding once is enough: ShowView changes the picture and text of these two but not their
    // visibility.
    if (nolk) {
        ui->ImgONAIRCH1->hide();
        ui->LabelONAIRCH1->hide();
    }
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// full type to delete it.
TfmChannelInfo::~TfmChannelInfo() = default;

void TfmChannelInfo::Refresh()
{
    if (!FDevice)
        return;
    ShowView(corvane::ReadChannelInfo(*FDevice, FChannel));
}

void TfmChannelInfo::ShowView(const corvane::ChannelInfoView& v)
{
    ui->LCorvane->setText(corvane::CutShownText(v.Device));
    ui->LChx->setText(corvane::CutShownText(v.Caption));
    setWindowTitle(corvane::CutShownText(v.Device + QStringLiteral(" - ") + v.Caption));

    // Interfaces: only the one in use now is highlighted.
    SetHighlight(ui->LInterface, v.MainActive);
    SetHighlight(ui->LInterfaceBackUp, v.BackupActive);
    // LabelMain goes with the backup widgets, while LInterface itself stays visible on every
    // model.
    ui->LabelMain->setVisible(v.ShowBackup);
    ui->LabelBackup->setVisible(v.ShowBackup);
    ui->ImgInterfaceBackup->setVisible(v.ShowBackup);
    ui->LInterfaceBackUp->setVisible(v.ShowBackup);
    ui->LInterface->setText(corvane::CutShownText(v.Interface));
    ui->LInterfaceBackUp->setText(corvane::CutShownText(v.BackupInterface));

    // Coding: the format in use while connected, else the configured one.
    QPlainTextEdit* memo = ui->memoCh1Encoder;
    memo->clear();
    if (v.Connected)
        SetColours(memo, QPalette::Base, QColor(128, 128, 255), Qt::white);
    else
        SetColours(memo, QPalette::Base, Qt::white, Qt::black);
    QString coding = v.Coding;
    coding.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    memo->setPlainText(coding);
    // Brings a long text back to its first line, so each refresh also undoes any scrolling by the
    // user.
    memo->moveCursor(QTextCursor::Start);
    memo->ensureCursorVisible();
    ui->ShapeCH1A->setVisible(v.Connected);
    ui->ShapeCH1B->setVisible(v.Connected);

    ui->ImgAudio->setPixmap(v.TxAudio ? ui->ImgSyncGreen->pixmap() : ui->ImgSyncRed->pixmap());

    ui->ImgONAIRCH1->setPixmap(v.OnAir ? ui->ImgONAIR->pixmap() : ui->ImgOFFAIR->pixmap());
    ui->LabelONAIRCH1->setText(v.OnAir ? QStringLiteral("ON AIR") : QStringLiteral("OFF AIR"));

    ui->LCH1Cloud->setText(v.NetworkKind);
    // A device's texts: cut, so that a long one never widens the popup beyond the screen.
    ui->LStatus->setText(corvane::CutShownText(v.Status));
    ui->LDestination->setText(corvane::CutShownText(v.Destination));
    ui->LCorvaneDest->setText(corvane::CutShownText(v.RemoteDevice));

    ui->ImgAudioDirectionRTP->setVisible(v.TxOff);
    ui->LTx->setVisible(v.TxOff);
    // TxOff implies Connected, so the red mark falls only when the shapes are visible. Connected
    // with Tx disabled gives A red and B blue; connected and sending gives both blue.
    const QColor mark = v.TxOff ? QColor(Qt::red) : QColor(Qt::blue);
    SetColours(ui->ShapeCH1A, QPalette::Window, mark, mark);
    SetColours(ui->ShapeCH1B, QPalette::Window, Qt::blue, Qt::blue);
}


