/*
 * Keeps a configuration window in step with one device: it fills the controls from the device's
 * model, writes the user's choices into EditInfo and sends them, and repaints on the device's
 * events. BuildFromModel binds the handlers and does the first fill; SubscribeToDevice ties later
 * events to the same show methods. The control table C is shared by nearly all of them, and a
 * control that a form lacks is null there. Coding memos must be filled before encoder modes, and
 * the combos before the flow diagram, which is computed from their texts. Child dialogs live in
 * guarded pointers and are freed on closing.
 */
#include "config/ufmCorvaneConfiguration.h"

#include "config/uFlowCanvas.h"
#include "config/uUpDown.h"
#include "config/ufmChannelAdvanced.h"
#include "config/ufmChannelIFISDN.h"
#include "config/ufmChannelIFV35.h"
#include "config/ufmChannelAudioThreshold.h"
#include "config/ufmChannelIFAOIP.h"
#include "config/ufmChannelInGain.h"
#include "config/ufmCodingSelection.h"
#include "config/ufmExtSync.h"
#include "device/uTCorvane.h"
#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "device/ui/uListGridFollow.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

using namespace corvane::config;

namespace {

// Swallows the keys that would change a value: the interface combos and the
// level edits change only by the mouse. Esc still closes the window and Tab
// still moves on, wherever the focus is.
class TKeySwallower : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Mouse, focus and paint events pass through. Releases are judged like presses, so the
        // widget doesn't receive half of a keystroke.
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        return key != Qt::Key_Escape && key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
};

// The palette is copied, changed in one role and set back, so the widget's other colours survive.
// Null is accepted because callers pass controls straight from the table.
void SetLabelColour(QWidget* w, const QColor& c)
{
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// Fill and border get the same colour: blue gives "background:#0000ff;border:1px solid #0000ff;".
void SetShapeColour(QWidget* w, const QColor& c)
{
    if (w)
        w->setStyleSheet(QStringLiteral("background:%1;border:1px solid %1;").arg(c.name()));
}

void SetMemo(QPlainTextEdit* m, const QString& text)
{
    if (!m)
        return;
    m->setPlainText(text);
    // Long texts start at their first line again, wherever the memo was scrolled before.
    m->verticalScrollBar()->setValue(0);
}

template <typename T> void SetVisible(T* w, bool v)
{
    if (w)
        w->setVisible(v);
}

template <typename T> void SetEnabled(T* w, bool v)
{
    if (w)
        w->setEnabled(v);
}

} // namespace

// No control is touched here; that waits for BuildFromModel. The 50 ms timer fires once per start
// and shows the analog levels, while the 500 ms one drives the short series of diagram redraws.
TfmCorvaneConfiguration::TfmCorvaneConfiguration(TCorvane* Device, const TGeneralVariant& Variant,
                                                 const TFlowLayout* Flow, QWidget* Parent)
    : corvane::TDeviceDialog(Parent, Device, -1, Qt::Tool), FVariant(Variant), FFlowLayout(Flow)
{
    TimerAnaAudIn = new QTimer(this);
    TimerAnaAudIn->setInterval(50);
    TimerAnaAudIn->setSingleShot(true);
    connect(TimerAnaAudIn, &QTimer::timeout, this, [this] { ShowAnalogLevels(); });
    TimerRefreshCanvas = new QTimer(this);
    TimerRefreshCanvas->setInterval(500);
    connect(TimerRefreshCanvas, &QTimer::timeout, this, &TfmCorvaneConfiguration::TimerRefreshCanvasTimer);
}

TfmCorvaneConfiguration::~TfmCorvaneConfiguration()
{
    // Covers a window destroyed without passing through Closing. After Closing the pointers are
    // already null and this does nothing.
    FreeChildDialogs();
}

// Gives the channel in EditInfo itself, so a write through the pointer changes the model that is
// sent later. Null stands for no device or an index outside 0 to Channels - 1, which lets the
// event handlers pass -1 for an event without an item.
TChannelItem* TfmCorvaneConfiguration::Channel(int Index) const
{
    if (!Device() || Index < 0 || Index >= FVariant.Channels)
        return nullptr;
    return &Device()->EditInfo().DeviceLists.Channels.GetItem(Index);
}

// Index 0 is the first line and any other value the second; there is no range check, so callers
// must pass a real channel.
TDeviceAOIPLineConfig* TfmCorvaneConfiguration::AoipLine(int Index) const
{
    if (!Device())
        return nullptr;
    TDeviceAOIP& aoip = Device()->EditInfo().DeviceLists.Interfaces.Aoip;
    return Index == 0 ? &aoip.Line1.Config : &aoip.Line2.Config;
}

bool TfmCorvaneConfiguration::LineRtmp(int Index) const
{
    // Without a device there is no line and the answer is false, which leaves the receive controls
    // enabled.
    const TDeviceAOIPLineConfig* line = AoipLine(Index);
    return line && line->mode == aoipModeRtmp;
}

void TfmCorvaneConfiguration::BindLevel(QLineEdit* Edit, TUpDown* Arrows, std::function<void()> Clicked)
{
    // The edit owns its filter, so both go together. With the keys swallowed, the arrows are the
    // way to change the level, within 0 to 20.
    Edit->installEventFilter(new TKeySwallower(Edit));
    Arrows->SetAssociate(Edit);
    Arrows->SetRange(0, 20);
    connect(Arrows, &TUpDown::clicked, this, [Clicked = std::move(Clicked)] { Clicked(); });
}

void TfmCorvaneConfiguration::BindAttenuations(const std::array<QLineEdit*, 4>& Edits,
                                               const std::array<TUpDown*, 4>& Arrows)
{
    // ShowAttenuations and SendAttenuation find the edits by output number through this array, so
    // its order must match that of kAttenuatedOutputs.
    FAttenuationEdits = Edits;
    // No lock: each output's arrows change and send that output only.
    for (int i = 0; i < 4; ++i)
        BindLevel(Edits[i], Arrows[i], [this, i] { SendAttenuation(i); });
}

namespace {
const char* const kAttenuatedOutputs[4] = {"dev_ana_aud_output_1", "dev_ana_aud_output_2", "dev_ana_aud_output_3",
                                           "dev_ana_aud_output_4"};
} // namespace

// Outputs that the device doesn't report, or that have no edit, are skipped and keep their text.
// Setting the text from here sends nothing, because sending hangs on a click of the arrows.
void TfmCorvaneConfiguration::ShowAttenuations()
{
    if (!Device())
        return;
    const TDeviceLists& lists = Device()->Info().DeviceLists;
    for (int i = 0; i < 4; ++i) {
        const TAnaAudOutItem* item = lists.AnaAudOutputs.ItemByName(QLatin1String(kAttenuatedOutputs[i]));
        if (item && FAttenuationEdits[i])
            FAttenuationEdits[i]->setText(QString::number(item->Config.Attenuation));
    }
}

// Sends what the edit shows, not a value kept elsewhere. Text that is no number would convert to
// 0.
void TfmCorvaneConfiguration::SendAttenuation(int Output)
{
    TAnaAudOutItem* item = Device() ? Device()->EditInfo().DeviceLists.AnaAudOutputs.ItemByName(
                                          QLatin1String(kAttenuatedOutputs[Output]))
                                    : nullptr;
    if (!item || !FAttenuationEdits[Output])
        return;
    // For these models the output's element carries its attenuation only.
    item->Config.Attenuation = FAttenuationEdits[Output]->text().toInt();
    Device()->SendAnaAudOutputUpdate(*item);
}

void TfmCorvaneConfiguration::BindHandlers()
{
    for (int ch = 0; ch < FVariant.Channels; ++ch) {
        TChannelControls& c = C[ch];
        if (c.Interface) {
            c.Interface->installEventFilter(new TKeySwallower(c.Interface));
            // activated: the user's choice only; filling and selecting from code raise nothing.
            connect(c.Interface, &QComboBox::activated, this, [this, ch] { CComboIntefaceCH1Change(ch); });
        }
        if (c.Mode)
            connect(c.Mode, &QComboBox::activated, this, [this, ch] { CComboCH1EncoderInModeChange(ch); });
        if (c.Input)
            connect(c.Input, &QComboBox::activated, this, [this, ch] { CComboCH1EncoderInputChange(ch); });
        // toggled fires for changes made from code too, unlike the signals of the other controls
        // here. ShowLoop relies on that, and FLoopGuard tells a mere display from a choice to be
        // sent.
        if (c.Loop)
            connect(c.Loop, &QCheckBox::toggled, this, [this, ch] { CheckCLoopCH1Click(ch); });
        // clicked reports the user alone, so ShowTxEnable can set the box without sending a
        // direction back to the device.
        if (c.TxEnable)
            connect(c.TxEnable, &QCheckBox::clicked, this, [this, ch] { CheckEnableTx1Click(ch); });
        // Skips buttons the form doesn't have. Each handler captures the channel by value, since
        // the loop variable is gone when the click comes.
        const auto bind = [this](QPushButton* b, auto f) {
            if (b)
                connect(b, &QPushButton::clicked, this, f);
        };
        bind(c.CodecEncoder, [this, ch] { BCodecCH1EncoderClick(ch); });
        bind(c.Advanced, [this, ch] { BChAdvClick(ch); });
        bind(c.IFSetup, [this, ch] { BIFSetup1Click(ch); });
        bind(c.InGain, [this, ch] { BInGainCH1Click(ch); });
        bind(c.OutGain, [this, ch] { BOutGainCH1Click(ch); });
        bind(c.AudioTx, [this, ch] { BAudioTXCH1Click(ch); });
        bind(c.AudioRx, [this, ch] { BAudioRXCH1Click(ch); });
    }
    if (BExtSync)
        connect(BExtSync, &QPushButton::clicked, this, &TfmCorvaneConfiguration::BExtSyncClick);
}

// The order matters. Handlers come first because the loop boxes must already be connected when
// ShowLoop sets them. The interface combos come before the channel state, which reads their text
// to decide whether a loop is possible.
void TfmCorvaneConfiguration::BuildFromModel()
{
    BindHandlers();
    const int n = FVariant.Channels;
    for (int ch = 0; ch < n; ++ch) {
        TChannelControls& c = C[ch];
        // The connection memos sit exactly over the configured ones.
        if (c.EncoderConnex && c.Encoder)
            c.EncoderConnex->setGeometry(c.Encoder->geometry());
        if (c.DecoderConnex && c.Decoder)
            c.DecoderConnex->setGeometry(c.Decoder->geometry());
    }
    // Both memo pairs share one place, so the next loop must choose which pair is visible once the
    // connection texts are in.
    for (int ch = 0; ch < n; ++ch)
        ShowConnectionFormats(ch);
    for (int ch = 0; ch < n; ++ch)
        SwitchFormatMemos(ch);
    ShowHeader();
    for (int ch = 0; ch < n; ++ch)
        FillInterfaceCombo(ch);
    // Must precede ShowEncoderModes, which builds its list from the coding source and the encoder
    // text set here.
    for (int ch = 0; ch < n; ++ch)
        ShowCodingMemos(ch);
    for (int ch = 0; ch < n; ++ch)
        ShowInputSource(ch);
    for (int ch = 0; ch < n; ++ch)
        ShowEncoderModes(ch);
    // The guard is down here: a channel with its loop on sends its configuration once.
    for (int ch = 0; ch < n; ++ch)
        ShowLoop(ch);
    ShowAnalogOutMode();
    for (int ch = 0; ch < n; ++ch)
        ShowChannelState(ch);
    // The levels are not shown in this pass but by the timer, about 50 ms later, once control is
    // back in the event loop.
    TimerAnaAudIn->start();
    for (int ch = 0; ch < n; ++ch)
        ShowAudioPresence(ch);
    for (int ch = 0; ch < n; ++ch) {
        if (TChannelItem* item = Channel(ch))
            ShowChannelStatus(ch, item->MainBackupText());
    }
    ShowVariantState();
    // Runs after the dialog's other controls are set, so that a line in RTMP mode ends with its
    // receive buttons disabled.
    UpdateReceiveButtons();
    // A form designed in Calibri takes its metric twin where it is not
    // installed, so its texts keep the widths they were laid out for.
    const auto twin = [](QFont Font) {
        // The family list is tried in order: Calibri where it exists, otherwise Carlito. Size and
        // weight come from the copied font.
        Font.setFamilies({QStringLiteral("Calibri"), QStringLiteral("Carlito")});
        return Font;
    };
    if (font().family() == QLatin1String("Calibri")) {
        setFont(twin(font()));
        // Controls with a font of their own (bold captions) are of the design's family too.
        for (QWidget* w : findChildren<QWidget*>()) {
            // The attribute marks widgets with a font set on them. The others inherit the form's
            // new font, and setting it on them too would cut that inheritance.
            if (w->testAttribute(Qt::WA_SetFont))
                w->setFont(twin(w->font()));
        }
    }
}

// The window is the context of each connection, so none of them outlives it. Call this once per
// window: a second call would connect everything twice and run each handler twice per event.
void TfmCorvaneConfiguration::SubscribeToDevice()
{
    if (!Device())
        return;
    TCorvane* d = Device();
    // A one-channel device shows every channel event on its channel.
    const int one = FVariant.Channels == 1 ? 0 : -1;
    // An item with Index 1 gives 1 on a two-channel device and 0 on a one-channel device. A null
    // item gives -1 on both, and the methods called with it return at once because Channel(-1) is
    // null.
    const auto index = [one](TChannelItem* item) { return !item ? -1 : one == 0 ? 0 : static_cast<int>(item->Index); };
    connect(d, &TCorvane::channelConfiguration, this, [=, this](TChannelItem* i) { RefreshChannel(index(i)); });
    connect(d, &TCorvane::channelOnAir, this, [=, this](TChannelItem* i) { RefreshChannel(index(i)); });
    connect(d, &TCorvane::lineConfiguration, this, &TfmCorvaneConfiguration::RefreshInterfaceLine);
    connect(d, &TCorvane::providerChanged, this, [this] { RefreshInterfaceLine(QStringLiteral("dev_aoip_1")); });
    // This event brings a bare channel number instead of an item, so the one-channel rule is
    // applied by hand. The memos follow the status because a call that starts or ends swaps the
    // configured coding for the connected one.
    connect(d, &TCorvane::channelLineStatus, this, [this, one](int ch, const QString&) {
        ShowInterfaceStatus(one == 0 ? 0 : ch);
        SwitchFormatMemos(one == 0 ? 0 : ch);
    });
    connect(d, &TCorvane::channelStatus, this, [=, this](TChannelItem* i) {
        if (i)
            ShowChannelStatus(index(i), i->MainBackupText());
    });
    connect(d, &TCorvane::channelAudioPresence, this, [=, this](TChannelItem* i) { ShowAudioPresence(index(i)); });
    connect(d, &TCorvane::channelConnectionFormat, this, [=, this](TChannelItem* i) { ShowConnectionFormats(index(i)); });
    connect(d, &TCorvane::analogAudioChanged, this, [this] { ShowAnalogLevels(); });
    connect(d, &TCorvane::audioRoutingChanged, this, [this] { ShowAnalogOutMode(); });
    connect(d, &TCorvane::syncChanged, this, [this] { RefreshExtSync(); });
    connect(d, &TCorvane::contactsAdded, this, [this] { RefreshContactBooks(); });
    connect(d, &TCorvane::contactsDeleted, this, [this] { RefreshContactBooks(); });
    connect(d, &TCorvane::contactsChanged, this, [this] { RefreshContactBooks(); });
}

void TfmCorvaneConfiguration::ShowHeader()
{
    if (LCorvane && Device()) {
        // A label guesses the format of its text by default; a description holding something like
        // a tag would then be rendered as markup instead of shown as written.
        LCorvane->setTextFormat(Qt::PlainText);
        LCorvane->setText(Device()->Description() + FVariant.HeaderSeparator + Device()->Host());
    }
    if (!FVariant.CodecCaptions)
        return;
    for (int ch = 0; ch < FVariant.Channels; ++ch) {
        for (QPushButton* b : {C[ch].CodecEncoder, C[ch].CodecDecoder}) {
            if (b)
                b->setText(QStringLiteral("Select\ncodec"));
        }
    }
}

// ---------------------------------------------------------------- interface

void TfmCorvaneConfiguration::FillInterfaceCombo(int ch)
{
    QComboBox* combo = C[ch].Interface;
    if (!combo || !Device())
        return;
    // Clearing and filling would otherwise report index changes to anything that listens. Row i of
    // the combo must stay entry i of FInterfaceTypes, since the handlers go from the current row
    // to the entry by index.
    const QSignalBlocker block(combo);
    FInterfaceTypes[ch].Clear();
    combo->clear();
    corvane::FillInterfaceTypesForModel(Device()->Model(), Device()->EditInfo().DeviceLists.Interfaces,
                                        FInterfaceTypes[ch], ch);
    for (int i = 0; i < FInterfaceTypes[ch].Count(); ++i)
        combo->addItem(FInterfaceTypes[ch].At(i)->Text);
    // The saved row is the one a refused choice returns to. With types of codes 3, 5 and 8 and a
    // device on 5, row 1 is saved and selected; with a device on 6 it stays -1 and the combo shows
    // no selection.
    FSavedInterfaceIndex[ch] = -1;
    const int current = Device()->GetChannelInterfaceType(ch);
    for (int i = 0; i < FInterfaceTypes[ch].Count(); ++i) {
        if (FInterfaceTypes[ch].At(i)->TypeCode == current) {
            FSavedInterfaceIndex[ch] = i;
            break;
        }
    }
    combo->setCurrentIndex(FSavedInterfaceIndex[ch]);
}

void TfmCorvaneConfiguration::CComboIntefaceCH1Change(int ch)
{
    ApplyInterfaceChoice(ch);
}

// Takes the row the user has just picked through three stages: ask the device whether it fits, let
// DecideInterface turn that into a decision, then accept, refuse or question. The combo already
// shows the new row meanwhile, so each way out must either confirm that row or put the saved one
// back.
void TfmCorvaneConfiguration::ApplyInterfaceChoice(int ch)
{
    QComboBox* combo = C[ch].Interface;
    TInterfaceTypeEquipment* entry = combo ? FInterfaceTypes[ch].At(combo->currentIndex()) : nullptr;
    if (!entry || !Device())
        return;
    const int code = entry->TypeCode;
    // Undoes the choice on screen alone; the device has not been told anything yet.
    const auto refuse = [this, ch, combo] {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(FSavedInterfaceIndex[ch]);
    };
    const bool canAssign = Device()->CanAssignInterface(ch, code);
    // A conflict is looked up only for an interface that can be assigned; otherwise 0 stands in
    // and DecideInterface works from canAssign.
    const int conflict = canAssign ? Device()->GetBackupConflict(ch, code) : 0;
    // Accepted: the line is assigned and sent; the backup is cleared first when asked to.
    // The entry is kept by value: the list may be filled again while a question is open.
    const auto accept = [this, ch, code, combo, chosen = *entry](bool ClearBackup) {
        // The row is found again by its type code, not by its old index: a refill while the
        // question was open may have moved it or reset the selection. If the type is no longer
        // listed, the combo stays as it is.
        for (int i = 0; i < FInterfaceTypes[ch].Count(); ++i) {
            if (FInterfaceTypes[ch].At(i)->TypeCode == code) {
                const QSignalBlocker block(combo);
                combo->setCurrentIndex(i);
                break;
            }
        }
        // From here on a later refusal returns to this row.
        FSavedInterfaceIndex[ch] = combo->currentIndex();
        // Done before the assignment, so the channel's configuration no longer names the backup
        // when the new interface is set.
        if (ClearBackup)
            Channel(ch)->Config.SetBackupInterface(QStringLiteral("NO_INTERFACE"));
        Device()->AssignChannelInterface(ch, chosen);
        Device()->AnnounceChannelLineStatus(ch);
        ShowInterfaceStatus(ch);
        SwitchFormatMemos(ch);
        // A negative code means the variant has no RTMP entry for this channel, and the setup
        // button is left alone. Otherwise it is enabled unless the RTMP entry was chosen or an
        // interface dialog is open.
        if (FVariant.RtmpCodes[ch] >= 0)
            SetEnabled(C[ch].IFSetup, code != FVariant.RtmpCodes[ch] && !InterfaceChildOpen());
        // The diagram and the receive buttons depend on the line's mode, so both wait until the
        // assignment is made.
        RedrawSignalFlow();
        UpdateReceiveButtons();
    };
    switch (DecideInterface(canAssign, conflict, FVariant)) {
    case TInterfaceDecision::Accept: return accept(false);
    case TInterfaceDecision::AcceptClearBackup: return accept(true);
    case TInterfaceDecision::Ask:
    case TInterfaceDecision::AskClearBackup:
        // Answered later; the base runs the answer only while this window and its device exist.
        return Ask(kSlotBackupQuestion, corvane::MessageService::TButtons::YesNo,
                   [accept, refuse, conflict](bool Yes) { Yes ? accept(conflict == 2) : refuse(); });
    case TInterfaceDecision::RefuseOther:
        // The row goes back before the message appears, so the combo doesn't show a refused
        // interface behind it.
        refuse();
        return Tell(kSlotOtherChannel);
    case TInterfaceDecision::RefuseBackup:
        refuse();
        return Tell(kSlotBackupConnected);
    case TInterfaceDecision::RefuseSilently: return refuse();
    }
}

// ------------------------------------------------------------------ coding

void TfmCorvaneConfiguration::ShowCodingMemos(int ch)
{
    TChannelItem* item = Channel(ch);
    TChannelControls& c = C[ch];
    if (!item)
        return;
    // Emptied first, so that a profile name not found in the book leaves blank memos instead of
    // the coding shown before.
    SetMemo(c.Encoder, QString());
    SetMemo(c.Decoder, QString());
    // Interfaces that work with profiles show the profile's name in both memos, the others the
    // text of the format itself. FCodingSource records which it was, 1 for a profile and 0 for a
    // format, for ShowEncoderModes.
    if (CodeUsesProfile(Device()->GetChannelInterfaceType(ch))) {
        if (TProfile* p = Device()->Info().Books.Profiles.FindByName(item->Config.audio_profile)) {
            SetMemo(c.Encoder, p->Conf.Name);
            SetMemo(c.Decoder, p->Conf.Name);
            FCodingProfileName[ch] = p->Conf.Name;
            FCodingSource[ch] = 1;
        }
        return;
    }
    const QString text = item->Config.audio_format.DisplayText();
    SetMemo(c.Encoder, text);
    SetMemo(c.Decoder, text);
    FCodingSource[ch] = 0;
}

void TfmCorvaneConfiguration::ShowEncoderModes(int ch)
{
    QComboBox* combo = C[ch].Mode;
    TChannelItem* item = Channel(ch);
    if (!combo || !item)
        return;
    const QSignalBlocker block(combo);
    combo->clear();
    // The list depends on the coding as well as the channel: the source and the encoder memo's
    // text decide which modes are offered. An old memo text would therefore give the wrong list.
    combo->addItems(EncoderModeEntries(FCodingSource[ch], C[ch].Encoder ? C[ch].Encoder->toPlainText() : QString()));
    // A mode whose text is not among the entries makes findText return -1, which leaves the combo
    // without a selection instead of showing a wrong mode.
    const QString text = CodecModeText(item->Config.codec_mode);
    if (!text.isEmpty())
        combo->setCurrentIndex(combo->findText(text));
    else if (combo->count() > 0)
        combo->setCurrentIndex(-1);  // a cleared list keeps no selection to leave
}

void TfmCorvaneConfiguration::CComboCH1EncoderInModeChange(int ch)
{
    TChannelItem* item = Channel(ch);
    // A missing combo or a text that names no mode gives a negative value and nothing is sent. The
    // diagram is redrawn all the same, because it reads the combo's text and not the model.
    const int mode = C[ch].Mode ? CodecModeOfText(C[ch].Mode->currentText()) : -1;
    if (item && mode >= 0) {
        item->Config.SetCodecMode(static_cast<TCodecMode>(mode));
        Device()->SendChannelConfigNoBackup(*item);
    }
    RedrawSignalFlow();
}

void TfmCorvaneConfiguration::ShowInputSource(int ch)
{
    TChannelItem* item = Channel(ch);
    if (!C[ch].Input || !item)
        return;
    // The row is fixed and the combo locked whatever the model says, so a stored source of another
    // kind is not shown.
    if (FInputAnalogOnly) {
        const QSignalBlocker block(C[ch].Input);
        C[ch].Input->setCurrentIndex(1);
        C[ch].Input->setEnabled(false);
        return;
    }
    const int index = InputSourceIndex(item->Config.input_source, FVariant.DanteInput);
    // -2 means leave the combo as it is, while -1 would pass on and clear the selection.
    if (index == -2)
        return;
    const QSignalBlocker block(C[ch].Input);
    C[ch].Input->setCurrentIndex(index);
}

void TfmCorvaneConfiguration::CComboCH1EncoderInputChange(int ch)
{
    TChannelItem* item = Channel(ch);
    // The DanteInput flag must be the same as in ShowInputSource, because row and source are
    // converted in opposite directions there and here. A negative result sends nothing.
    const int source = InputSourceOfIndex(C[ch].Input ? C[ch].Input->currentIndex() : -1, FVariant.DanteInput);
    if (item && source >= 0) {
        item->Config.SetInputSource(static_cast<TInputSource>(source));
        Device()->SendChannelConfigNoBackup(*item);
    }
    RedrawSignalFlow();
}

void TfmCorvaneConfiguration::CodingFormatSelected(const TAudioFormats& Format, int ch)
{
    TChannelItem* item = Channel(ch);
    if (!item)
        return;
    // The fields are copied one by one into the model's own object, since Format belongs to the
    // picker and is valid during this call.
    TAudioFormats& f = item->Config.audio_format;
    f.format = Format.format;
    f.display_name = Format.display_name;
    f.mode = Format.mode;
    f.samplerate = Format.samplerate;
    f.bitrate = Format.bitrate;
    f.samplebits = Format.samplebits;
    f.law = Format.law;
    // The mode is worked out from the new coding, the mode in use and the channel, and set before
    // the send so that coding and mode reach the device in one configuration.
    item->Config.SetCodecMode(CodecModeForChosenCoding(Format.mode, item->Config.codec_mode, ch));
    Device()->SendChannelConfigNoBackup(*item);
    // Shows the new coding and rebuilds the mode list to suit it; it also closes a picker that is
    // still open.
    RefreshChannel(ch);
}

void TfmCorvaneConfiguration::CodingProfileSelected(const QString& ProfileObjectName, int ch)
{
    TChannelItem* item = Channel(ch);
    if (!item)
        return;
    // The configuration holds the profile's name and not its formats. The refresh that follows
    // looks the name up in the device's profile book for the memos.
    item->Config.SetAudioProfile(ProfileObjectName);
    Device()->SendChannelConfigNoBackup(*item);
    RefreshChannel(ch);
}

// -------------------------------------------------------------------- loop

void TfmCorvaneConfiguration::ShowLoop(int ch)
{
    TChannelItem* item = Channel(ch);
    // toggled is raised only by a real change, so a box that already agrees with the model
    // triggers nothing. RefreshChannel raises the guard beforehand to keep this a mere display,
    // while during the first build it is down. It is lowered at the end in either case, ready for
    // the user's next click.
    if (item && C[ch].Loop) {
        // While the guard is down the box's own handler runs (and sends) on a change.
        C[ch].Loop->setChecked(item->Config.codec_loop);
        SetVisible(C[ch].LoopShape, item->Config.codec_loop);
    }
    FLoopGuard = false;
}

void TfmCorvaneConfiguration::CheckCLoopCH1Click(int ch)
{
    TChannelItem* item = Channel(ch);
    // With the guard up the change came from ShowLoop, and sending it would echo the device's own
    // report back to it.
    if (!FLoopGuard && item) {
        const bool on = C[ch].Loop->isChecked();
        item->Config.SetCodecLoop(on);
        SetVisible(C[ch].LoopShape, on);
        Device()->SendChannelConfigNoBackup(*item);
        // A channel in loop shows its connection memos instead of the configured ones, as a
        // connected one does. SwitchFormatMemos leaves that alone while the loop is on.
        SetVisible(C[ch].Encoder, !on);
        SetVisible(C[ch].Decoder, !on);
        SetVisible(C[ch].EncoderConnex, on);
        SetVisible(C[ch].DecoderConnex, on);
    }
    FLoopGuard = false;
}

void TfmCorvaneConfiguration::EnableLoop(int ch)
{
    // Judged by the text of the selected row, so the combo must be filled first. The match is case
    // sensitive, and a combo without a selection counts as not SIP.
    const bool sip = C[ch].Interface && C[ch].Interface->currentText().contains(QLatin1String("SIP"));
    SetEnabled(C[ch].Loop, !sip);
    SetLabelColour(C[ch].LoopLabel, sip ? Qt::gray : Qt::black);
}

// ------------------------------------------------------------- line state

void TfmCorvaneConfiguration::ShowChannelState(int ch)
{
    // The on-air picture comes from the channel's configuration and the rest from the state of its
    // call, so line events can refresh the second part alone.
    ShowOnAir(ch);
    ShowInterfaceStatus(ch);
}

void TfmCorvaneConfiguration::ShowOnAir(int ch)
{
    TChannelItem* item = Channel(ch);
    if (!item)
        return;
    const bool on = item->Config.on_air;
    if (C[ch].OnAirLabel)
        C[ch].OnAirLabel->setText(on ? QStringLiteral("ON AIR") : QStringLiteral("OFF AIR"));
    if (C[ch].OnAirImage)
        C[ch].OnAirImage->setPixmap(DrawConfigPicture(on ? TConfigPicture::OnAir : TConfigPicture::OffAir));
}

void TfmCorvaneConfiguration::ShowInterfaceStatus(int ch)
{
    if (!Channel(ch))
        return;
    // One state drives the whole method: the texts, the line shapes and the lock on the interface
    // combo. The transmit box and the shape colours come last, from ShowTxEnable, which reads the
    // call state again.
    const TCallState state = Device()->GetChannelCallState(ch);
    QString text;
    Device()->GetChannelLineStateText(ch, text);
    TChannelControls& c = C[ch];
    if (c.Status) {
        // The short label keeps the first word and its blank: "CALLING 5551" has its blank at 7,
        // and left(8) gives "CALLING ". A text of one word is used whole.
        const int blank = text.indexOf(QLatin1Char(' '));
        c.Status->setText(blank < 0 ? text : text.left(blank + 1));
        c.Status->raise();
    }
    if (c.ConnectedTo)
        c.ConnectedTo->setText(ConnectionStateText(text, state));
    const bool connected = IsConnectedState(state);
    for (QWidget* s : c.Shapes)
        s->setVisible(connected);
    if (c.Cloud)
        c.Cloud->setText(InterfaceKindToText(Device()->GetChannelInterfaceKind(ch)));
    EnableLoop(ch);
    // The interface can't be changed in the middle of a call; it opens again with the first status
    // that is not connected.
    SetEnabled(c.Interface, !connected);
    ShowTxEnable(ch);
}

void TfmCorvaneConfiguration::ShowTxEnable(int ch)
{
    TChannelControls& c = C[ch];
    const int code = Device() ? Device()->GetChannelInterfaceType(ch) : -1;
    const auto& codes = FVariant.TxEnableCodes[ch];
    // The transmit box belongs to the two interface types listed for the channel. For another type
    // the box, its label and the direction picture are hidden and the shapes stay blue.
    const bool offered = code == codes[0] || code == codes[1];
    QColor shapes = Qt::blue;
    if (offered) {
        const TAudioDirection dir = AoipLine(ch)->audio_direction;
        SetVisible(c.TxEnableLabel, true);
        SetVisible(c.TxEnable, true);
        if (c.TxEnable) {
            const QSignalBlocker block(c.TxEnable);
            // Relies on the order of the direction values: those below audioDirectionRecvOnly
            // count as transmitting. Reordering them would tick the box wrongly.
            c.TxEnable->setChecked(dir < audioDirectionRecvOnly);
        }
        const bool receiveOnly = dir == audioDirectionRecvOnly || dir == audioDirectionInactive;
        const bool connected = IsConnectedState(Device()->GetChannelCallState(ch));
        // Picture and red shapes need both a call and a line that doesn't send. An idle
        // receive-only line has its box unticked but keeps blue shapes.
        SetVisible(c.AudioDirectionImage, connected && receiveOnly);
        if (connected && receiveOnly)
            shapes = Qt::red;
    } else {
        SetVisible(c.TxEnableLabel, false);
        SetVisible(c.TxEnable, false);
        SetVisible(c.AudioDirectionImage, false);
    }
    // Shapes c and d are the channel's two line shapes.
    for (size_t i = 2; i < 4 && i < c.Shapes.size(); ++i)
        SetShapeColour(c.Shapes[i], shapes);
}

void TfmCorvaneConfiguration::CheckEnableTx1Click(int ch)
{
    TDeviceAOIPLineConfig* line = AoipLine(ch);
    // A line exists only with a device, so this test also covers the Device() calls below.
    if (!line || !C[ch].TxEnable)
        return;
    // The model is set first because the send gets just the channel number. Ticking writes send
    // and receive, unticking receive only, so a line that was inactive leaves that state on the
    // first tick.
    line->SetAudioDirection(C[ch].TxEnable->isChecked() ? audioDirectionSendRecv : audioDirectionRecvOnly);
    Device()->SendLineAudioDirection(ch);
    ShowTxEnable(ch);
    if (OnTxEnableChange)
        OnTxEnableChange(ch);
    if (Device())
        corvane::FollowChannelInListGrid(*Device(), ch, corvane::listGridRtpTx);
}

void TfmCorvaneConfiguration::SwitchFormatMemos(int ch)
{
    TChannelItem* item = Channel(ch);
    if (!item)
        return;
    const TCallState state = Device()->GetChannelCallState(ch);
    // A connected call shows the negotiated coding. States up to 10 return to the configured one
    // unless the loop is on; a state of 11 or more that is not connected, such as one in between,
    // leaves the memos as they are.
    if (IsConnectedState(state))
        ShowFormatMemos(ch, true);
    else if (state <= 10 && !item->Config.codec_loop)
        ShowFormatMemos(ch, false);
}

void TfmCorvaneConfiguration::ShowFormatMemos(int ch, bool Connected)
{
    SetVisible(C[ch].Encoder, !Connected);
    SetVisible(C[ch].Decoder, !Connected);
    SetVisible(C[ch].EncoderConnex, Connected);
    SetVisible(C[ch].DecoderConnex, Connected);
}

void TfmCorvaneConfiguration::ShowChannelStatus(int ch, const QString& Text)
{
    TChannelItem* item = Channel(ch);
    if (!item || !C[ch].ChannelStatus)
        return;
    C[ch].ChannelStatus->setText(Text);
    // Green needs the exact state MAIN_ACTIVE; each other state is red, an empty one included.
    SetLabelColour(C[ch].ChannelStatus,
                   item->MainBackupState == QLatin1String("MAIN_ACTIVE") ? QColor(Qt::darkGreen) : QColor(Qt::red));
}

void TfmCorvaneConfiguration::ShowAudioPresence(int ch)
{
    TChannelItem* item = Channel(ch);
    if (!item)
        return;
    const auto glyph = [](bool on) {
        return QIcon(DrawConfigPicture(on ? TConfigPicture::AudioYes : TConfigPicture::AudioNo));
    };
    if (C[ch].AudioTx)
        C[ch].AudioTx->setIcon(glyph(item->Info.TxAudio));
    if (C[ch].AudioRx)
        C[ch].AudioRx->setIcon(glyph(item->Info.RxAudio));
}

void TfmCorvaneConfiguration::ShowConnectionFormats(int ch)
{
    TChannelItem* item = Channel(ch);
    if (!item)
        return;
    // This is the format in the channel's Info, reported for the connection, whereas
    // ShowCodingMemos shows the one in its Config. The two can differ during a call.
    const QString text = item->Info.Format.DisplayText();
    SetMemo(C[ch].EncoderConnex, text);
    SetMemo(C[ch].DecoderConnex, text);
}

void TfmCorvaneConfiguration::UpdateReceiveButtons()
{
    // An RTMP line loses its receive side: decoder choice, receive threshold and output gain. The
    // test looks at the line's mode, so call this after a new interface has been assigned. Output
    // gain is also off while its dialog is open.
    for (int ch = 0; ch < FVariant.Channels; ++ch) {
        const bool on = !LineRtmp(ch);
        SetEnabled(C[ch].CodecDecoder, on);
        SetEnabled(C[ch].AudioRx, on);
        SetEnabled(C[ch].OutGain, on && !FOutGain);
    }
}

// ---------------------------------------------------------------- refresh

void TfmCorvaneConfiguration::RefreshChannel(int ch)
{
    // Repaints one channel in the order of the first build, for device reports and for the
    // window's own coding changes alike. An index of -1 ends here.
    if (!Channel(ch))
        return;
    FillInterfaceCombo(ch);
    ShowCodingMemos(ch);
    ShowInputSource(ch);
    ShowEncoderModes(ch);
    // Without the guard a loop changed on the device would toggle the box, and its handler would
    // send the configuration straight back.
    FLoopGuard = true;
    ShowLoop(ch);
    ShowAnalogOutMode();
    ShowAnalogLevels();
    ShowChannelState(ch);
    // The open children reload here once their units exist.
    CloseInterfaceChildren();
    // Comes after the combos are filled, because FlowState takes the input and mode from their
    // texts.
    RedrawSignalFlow();
}

void TfmCorvaneConfiguration::RefreshInterfaceLine(const QString& LineName)
{
    if (!Device())
        return;
    // The first line's name goes to channel 0. Another name is taken for the second channel, and
    // ignored on a one-channel device.
    if (LineName == QLatin1String("dev_aoip_1_1"))
        ShowTxEnable(0);
    else if (FVariant.Channels > 1)
        ShowTxEnable(1);
    // The open AoIP, ISDN and V.35 dialogs follow the device's line reports themselves.
}

void TfmCorvaneConfiguration::RefreshExtSync()
{
    // The open sync dialog reloads here once its unit exists.
}

void TfmCorvaneConfiguration::RefreshContactBooks()
{
    // The open advanced dialogs follow the device's contact events themselves.
}

void TfmCorvaneConfiguration::CloseCodingSelection()
{
    if (FCodingSelection)
        FCodingSelection->close();
    if (!FVariant.ClosesAdvancedCodingSelections)
        return;
    // The cast yields null for a closed dialog and for the other advanced class, so neither needs
    // a test of its own.
    for (const QPointer<QDialog>& advanced : FChannelAdvanced) {
        if (auto* full = qobject_cast<TfmChannelAdvanced*>(advanced.data()))
            full->CloseCodingSelection();
    }
}

// ---------------------------------------------------------------- diagram

TFlowState TfmCorvaneConfiguration::FlowState() const
{
    // Input and mode are taken from the combos as displayed, so the drawing matches what the user
    // sees even where the model holds something else. The loop stops at two channels.
    TFlowState s;
    for (int ch = 0; ch < FVariant.Channels && ch < 2; ++ch) {
        s.InputText[ch] = C[ch].Input ? C[ch].Input->currentText() : QString();
        s.ModeText[ch] = C[ch].Mode ? C[ch].Mode->currentText() : QString();
        s.LineRtmp[ch] = LineRtmp(ch);
    }
    if (Device())
        s.DigitalOutput = Device()->Info().DeviceLists.DigAudOutputs.Item.Present;
    return s;
}

void TfmCorvaneConfiguration::RedrawSignalFlow()
{
    // A variant without a layout has no diagram, and AfterRedraw is skipped for it too.
    if (!FFlowLayout)
        return;
    FFlow = ComputeSignalFlow(*FFlowLayout, FlowState());
    for (int ch = 0; ch < FVariant.Channels; ++ch) {
        SetVisible(C[ch].SecondEncoderPoint, FFlow.SecondEncoderShown[ch]);
        // The value is optional: when it is empty the layout has no say, and the point keeps its
        // present visibility.
        if (FFlow.SecondDecoderShown[ch])
            SetVisible(C[ch].SecondDecoderPoint, *FFlow.SecondDecoderShown[ch]);
    }
    if (Canvas)
        Canvas->SetDrawing(FFlow);
    AfterRedraw();
}

void TfmCorvaneConfiguration::StartCanvasRefresh()
{
    // A series already under way is not restarted, so repeated calls don't push its next tick
    // further away.
    if (!TimerRefreshCanvas->isActive())
        TimerRefreshCanvas->start();
}

void TfmCorvaneConfiguration::TimerRefreshCanvasTimer()
{
    TimerRefreshCanvas->stop();
    // Ends the series after two redraws. From a count of 0, the tick at 500 ms redraws and makes
    // it 1, the one at 1000 ms redraws and makes it 2, and the one at 1500 ms finds 2, resets it
    // to 0 and leaves the timer stopped.
    if (FCanvasRefreshCount > 1) {
        FCanvasRefreshCount = 0;
        return;
    }
    ++FCanvasRefreshCount;
    RedrawSignalFlow();
    TimerRefreshCanvas->start();
}

void TfmCorvaneConfiguration::changeEvent(QEvent* Event)
{
    // Losing activation raises the same event, so the window is tested as well and redraws when it
    // comes to the front.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        RedrawSignalFlow();
    QDialog::changeEvent(Event);
}

// ---------------------------------------------------------- child dialogs

void TfmCorvaneConfiguration::OpenChild(QPointer<QDialog>& Ref, const QList<QObject*>& Buttons,
                                        const std::function<QDialog*()>& Create)
{
    // Each kind of dialog has its own guarded pointer, which turns null when the dialog is
    // destroyed. Where both channels share one pointer, callers pass the buttons of both.
    corvane::OpenOnce<QDialog>(Ref, this, Buttons, Create, corvane::TOpenMode::Show, [this] { ChildDialogClosed(); });
}

void TfmCorvaneConfiguration::ChildDialogClosed()
{
    // A window on its way out must not raise itself again because one of its children closed.
    if (IsClosing())
        return;
    UpdateReceiveButtons();
    raise();
    activateWindow();
}

void TfmCorvaneConfiguration::CloseInterfaceChildren()
{
    // These depend on the channel's interface and coding, which a refresh may just have changed.
    // The advanced, gain, sync and threshold dialogs stay open.
    for (QPointer<QDialog>* ref : {&FCodingSelection, &FChannelIFAOIP, &FChannelIFISDN, &FChannelIFV35}) {
        if (*ref)
            (*ref)->close();
    }
}

void TfmCorvaneConfiguration::FreeChildDialogs()
{
    for (QPointer<QDialog>* ref : {&FChannelAdvanced[0], &FChannelAdvanced[1], &FCodingSelection, &FChannelIFAOIP,
                                   &FChannelIFISDN, &FChannelIFV35, &FInGain, &FOutGain, &FExtSync, &FThreshold}) {
        // Deleting clears the guarded pointer, so a second run from the destructor finds nothing
        // left to free.
        if (QDialog* w = ref->data()) {
            // Freed without its closing reaching this window.
            w->disconnect(this);
            delete w;
        }
    }
}

void TfmCorvaneConfiguration::BCodecCH1EncoderClick(int ch)
{
    // Without a selected row there is no entry to pick codings for. One picker serves both
    // channels, so an open one blocks the button of either.
    if (!C[ch].Interface || C[ch].Interface->currentIndex() < 0 || FCodingSelection)
        return;
    // Copied, because a device event may refill FInterfaceTypes while the picker is open.
    const TInterfaceTypeEquipment entry = FInterfaceTypes[ch].GetItem(C[ch].Interface->currentIndex());
    OpenChild(FCodingSelection, {C[0].CodecEncoder, C[1].CodecEncoder}, [this, ch, entry]() -> QDialog* {
        auto* dialog = new TfmCodingSelection(this, ch, entry, Device());
        // The choice is the picker's own copy, valid during the call: the handlers copy what they keep.
        dialog->OnFormatSelected = [this](const TAudioFormats& Format, int Channel) {
            CodingFormatSelected(Format, Channel);
        };
        dialog->OnProfileSelected = [this](const TProfile& Profile, int Channel) {
            CodingProfileSelected(Profile.Name, Channel);
        };
        return dialog;
    });
}

void TfmCorvaneConfiguration::BChAdvClick(int ch)
{
    // The pointer is per channel, unlike the picker's, so both channels can have their advanced
    // dialog open at once.
    if (!C[ch].Interface || C[ch].Interface->currentIndex() < 0 || FChannelAdvanced[ch])
        return;
    const TInterfaceTypeEquipment entry = FInterfaceTypes[ch].GetItem(C[ch].Interface->currentIndex());
    OpenChild(FChannelAdvanced[ch], {C[ch].Advanced}, [this, ch, entry]() -> QDialog* {
        if (!Device())
            return nullptr;
        // The backup settings belong to the two-channel models with ISDN and V.35.
        if (Device()->Model() == modelBrisal || Device()->Model() == modelVastrel)
            return new TfmChannelAdvanced(this, entry, ch, Device());
        return new TfmChannelAdvancedOstrand(this, ch, Device());
    });
}

void TfmCorvaneConfiguration::BIFSetup1Click(int ch)
{
    if (!Device())
        return;
    QPointer<QDialog>* ref = nullptr;
    // Picks the pointer for the channel's kind of interface, so that an open dialog of that kind
    // ends the call while one of another kind doesn't. This switch and the one inside the factory
    // must agree on which kind belongs to which pointer.
    switch (Device()->GetChannelInterfaceKind(ch)) {
    case 0: ref = &FChannelIFAOIP; break;
    case 1: ref = &FChannelIFISDN; break;
    case 2: ref = &FChannelIFV35; break;
    default: return;
    }
    if (*ref)
        return;
    const TInterfaceKind kind = Device()->GetChannelInterfaceKind(ch);
    // The kind is captured by value, so the dialog created matches the pointer chosen above.
    OpenChild(*ref, {C[0].IFSetup, C[1].IFSetup}, [this, ch, kind]() -> QDialog* {
        if (!Device())
            return nullptr;
        switch (kind) {
        case interfaceKindAoip: return new TfmChannelIFAOIP(this, ch, Device());
        case interfaceKindIsdn: return new TfmChannelIFISDN(this, ch, Device());
        case interfaceKindV35: return new TfmChannelIFV35(this, ch, Device());
        default: return nullptr;
        }
    });
}

void TfmCorvaneConfiguration::BInGainCH1Click(int ch)
{
    // One dialog class serves both gains: the 0 here selects the input side and the 1 in
    // BOutGainCH1Click the output side.
    OpenChild(FInGain, {C[0].InGain, C[1].InGain}, [this, ch]() -> QDialog* {
        return Device() ? new TfmChannelInGain(this, 0, ch, Device()) : nullptr;
    });
}

void TfmCorvaneConfiguration::BOutGainCH1Click(int ch)
{
    OpenChild(FOutGain, {C[0].OutGain, C[1].OutGain}, [this, ch]() -> QDialog* {
        return Device() ? new TfmChannelInGain(this, 1, ch, Device()) : nullptr;
    });
}

void TfmCorvaneConfiguration::BAudioTXCH1Click(int ch)
{
    // Transmit and receive thresholds of all channels share one pointer, and no buttons are handed
    // over. The second argument tells the sides apart, 0 for transmit and 1 for receive.
    OpenChild(FThreshold, {}, [this, ch]() -> QDialog* {
        return Device() ? new TfmChannelAudioThreshold(this, 0, ch, Device()) : nullptr;
    });
}

void TfmCorvaneConfiguration::BAudioRXCH1Click(int ch)
{
    OpenChild(FThreshold, {}, [this, ch]() -> QDialog* {
        return Device() ? new TfmChannelAudioThreshold(this, 1, ch, Device()) : nullptr;
    });
}

void TfmCorvaneConfiguration::BExtSyncClick()
{
    OpenChild(FExtSync, {BExtSync}, [this]() -> QDialog* {
        if (!Device())
            return nullptr;
        // The model decides the class of the dialog, but both kinds use FExtSync, so one is held
        // at a time.
        if (Device()->Model() == 1)
            return new TfmExtSync(this, Device());
        return new TfmExtSyncOstrand(this, Device(), FVariant.SyncDialogFollowsDevice);
    });
}

// ------------------------------------------------------------------ close

void TfmCorvaneConfiguration::Closing()
{
    // The timers stop first, so no tick touches controls or the device during the rest. The loop
    // reset needs the device still present, and the children are freed last, disconnected so that
    // they can't bring this window back to the front.
    TimerRefreshCanvas->stop();
    TimerAnaAudIn->stop();
    if (Device())
        Device()->ResetCodecLoop();
    FreeChildDialogs();
}
