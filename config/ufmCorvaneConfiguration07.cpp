/*
 * Extends the two-channel base window with a destination list per decoder and with pictures in
 * place of decoder lines. A user's choice goes into the channel's configuration, then to the
 * device, then into a redraw; the model's value reaches the list through ShowInputSource.
 * ShowDecoderPictures picks the pictures from the list text and the line mode, records in FCleared
 * which channels are cleared, and calls UpdateReceiveButtons, which works from that record.
 */
#include "config/ufmCorvaneConfiguration07.h"

#include "config/uFlowCanvas.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uWindowKit.h"
#include "ui_ufmCorvaneConfiguration04.h"

#include <QComboBox>
#include <QPainter>
#include <QSignalBlocker>

using namespace corvane::config;

const TGeneralVariant& TfmCorvaneConfiguration07::Variant()
{
    static const TGeneralVariant variant = [] {
        TGeneralVariant v;
        // Choosing RTMP leaves "I/F Setup" alone: the redraw follows the line instead.
        v.RtmpCodes = {-1, -1};
        v.DanteInput = true;
        return v;
    }();
    return variant;
}

TfmCorvaneConfiguration07::TDecoderPictures TfmCorvaneConfiguration07::DecoderPictures(const QString& OutputText,
                                                                                      bool LineRtmp)
{
    // RTMP wins over the list: with it the result is {false, true} whatever the text. Otherwise
    // "Analog+Digital" gives {true, false} and other texts give {false, false}. The match is on
    // the exact item text, so renaming that item in the form would keep the picture from showing.
    return {!LineRtmp && OutputText == QLatin1String("Analog+Digital"), LineRtmp};
}

QPixmap TfmCorvaneConfiguration07::DecoderPicture(bool Clear)
{
    const QSize size = Clear ? QSize(58, 249) : QSize(57, 182);
    QPixmap pm = corvane::ScreenPixmap(size, corvane::ScreenRatio(), Clear ? QColor(236, 236, 236) : Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (Clear) {
        // The decoder does not run: its outputs are greyed out.
        p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
        // Taking off 3 leaves one free pixel at the far edges: a width of 58 gives a frame from x
        // 1 to 56, with column 57 blank.
        p.drawRect(QRect(1, 1, size.width() - 3, size.height() - 3));
        p.setPen(QColor(120, 120, 120));
        QFont f = p.font();
        f.setPointSize(6);
        p.setFont(f);
        p.drawText(QRect(0, 0, size.width(), size.height()), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("NOT\nIN USE"));
        return pm;
    }
    // The decoder's two points fan out to the digital output and the two analogue outputs.
    p.setPen(QPen(Qt::blue, 2));
    for (const QPoint from : {QPoint(0, 139), QPoint(0, 168)}) {
        for (const int y : {60, 135, 176})
            p.drawLine(from, QPoint(size.width(), y));
    }
    return pm;
}

TfmCorvaneConfiguration07::TfmCorvaneConfiguration07(QWidget* Owner, TCorvane* Device)
    : TfmCorvaneConfiguration04(Owner, Device, Variant(), Talum3FlowLayout())
{
    Ui::TfmCorvaneConfiguration04& f = *ui;
    f.Label20->setText(QStringLiteral("Corvane Talum 3"));
    // Twelve input connectors and the encoder points; no decoder anchor is drawn to.
    f.ImageMain->SetLayout(&Talum3FlowLayout(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16});
    for (QComboBox* input : {f.CComboCH1EncoderInput, f.CComboCH2EncoderInput}) {
        input->addItem(QStringLiteral("AoIP"));
        input->setCurrentIndex(-1);
    }
    for (QWidget* w : {static_cast<QWidget*>(f.LOutputCH1), static_cast<QWidget*>(f.CComboCH1EncoderOutput),
                       static_cast<QWidget*>(f.LOutputCH2), static_cast<QWidget*>(f.CComboCH2EncoderOutput)})
        w->show();
    f.SPoint2CH1Decoder->hide();
    f.SPoint2CH2Decoder->hide();
    // The hidden points are taken out of C too, so code that works through C does not reach them.
    C[0].SecondDecoderPoint = nullptr;
    C[1].SecondDecoderPoint = nullptr;
    f.imgAD1->setPixmap(DecoderPicture(false));
    f.imgAD2->setPixmap(DecoderPicture(false));
    f.imgCh1Clear->setPixmap(DecoderPicture(true));
    f.imgCh2Clear->setPixmap(DecoderPicture(true));
    // Qt emits activated for a user's choice only, so setting the index from the model does not
    // send the configuration back to the device.
    connect(f.CComboCH1EncoderOutput, &QComboBox::activated, this, [this] { CComboCH1EncoderOutputChange(0); });
    connect(f.CComboCH2EncoderOutput, &QComboBox::activated, this, [this] { CComboCH1EncoderOutputChange(1); });
    // Called here and not in the base constructor, where virtual calls would not yet reach this
    // class's overrides and FCleared would not yet be initialised.
    BuildFromModel();
}

void TfmCorvaneConfiguration07::ShowInputSource(int Channel)
{
    TfmCorvaneConfiguration04::ShowInputSource(Channel);
    TChannelItem* item = this->Channel(Channel);
    QComboBox* output = Channel == 0 ? ui->CComboCH1EncoderOutput : ui->CComboCH2EncoderOutput;
    if (!item)
        return;
    const int index = OutputDestIndex(item->Config.output_dest);
    // A result of -2 leaves the list as it stands; others are applied, and -1 would clear the
    // selection.
    if (index == -2)
        return;
    const QSignalBlocker block(output);
    output->setCurrentIndex(index);
}

void TfmCorvaneConfiguration07::CComboCH1EncoderOutputChange(int Channel)
{
    TChannelItem* item = this->Channel(Channel);
    QComboBox* output = Channel == 0 ? ui->CComboCH1EncoderOutput : ui->CComboCH2EncoderOutput;
    const int dest = OutputDestOfIndex(output->currentIndex());
    // Without a channel item, or with a negative destination, nothing is stored or sent, but the
    // redraw below still runs.
    if (item && dest >= 0) {
        item->Config.SetOutputDest(static_cast<TOutputDest>(dest));
        // The Talum3's channel element carries output_dest.
        Device()->SendChannelConfigNoBackup(*item);
    }
    RedrawSignalFlow();
}

void TfmCorvaneConfiguration07::ShowVariantState()
{
    // The pictures and the receive side follow the lines from the start.
    RedrawSignalFlow();
}

void TfmCorvaneConfiguration07::AfterRedraw()
{
    ShowDecoderPictures();
}

void TfmCorvaneConfiguration07::ShowDecoderPictures()
{
    setUpdatesEnabled(false);
    const TDecoderPictures one = DecoderPictures(ui->CComboCH1EncoderOutput->currentText(), LineRtmp(0));
    const TDecoderPictures two = DecoderPictures(ui->CComboCH2EncoderOutput->currentText(), LineRtmp(1));
    ui->imgAD1->setVisible(one.AnalogDigital);
    ui->imgCh1Clear->setVisible(one.Clear);
    ui->imgAD2->setVisible(two.AnalogDigital);
    ui->imgCh2Clear->setVisible(two.Clear);
    // Must be set before UpdateReceiveButtons runs below, which reads these flags and not the line
    // mode.
    FCleared[0] = one.Clear;
    FCleared[1] = two.Clear;
    setUpdatesEnabled(true);
    UpdateReceiveButtons();
}

void TfmCorvaneConfiguration07::UpdateReceiveButtons()
{
    // The receive side is on exactly while the channel's output side is not
    // cleared, as the last redraw left it.
    QComboBox* outputs[2] = {ui->CComboCH1EncoderOutput, ui->CComboCH2EncoderOutput};
    for (int ch = 0; ch < 2; ++ch) {
        // With the first channel in RTMP, FCleared[0] is true and its decoder codec button,
        // destination list, receive audio and output gain go off together; the second channel
        // follows FCleared[1] alone.
        const bool on = !FCleared[ch];
        C[ch].CodecDecoder->setEnabled(on);
        outputs[ch]->setEnabled(on);
        C[ch].AudioRx->setEnabled(on);
        C[ch].OutGain->setEnabled(on && !FOutGain);
    }
}
