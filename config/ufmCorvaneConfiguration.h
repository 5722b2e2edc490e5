#pragma once
// The General configuration window of a device, shared by every family: a
// picture of the codec with, per channel, its call interface, coding, input,
// mode, loop and transmit enable, its live line state and the openers of its
// setting dialogs. Every change goes to the device at once; refreshes from the
// device's model send nothing. A family's window adds its form (its .ui,
// whose typed controls it hands to the base in TChannelControls) and its rules
// as a TGeneralVariant. It stands on the device-dialog base: it closes itself
// when its device goes, and its questions are heap boxes answered
// asynchronously.
#include "config/uDeviceDialog.h"
#include "config/uGeneralRules.h"
#include "config/uSignalFlow.h"
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesCalls.h"

#include <QPointer>

#include <array>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TCorvane;
class TChannelItem;
class TDeviceAOIPLineConfig;

namespace corvane::config {
class TFlowCanvas;
class TUpDown;
}

class TfmCorvaneConfiguration : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    ~TfmCorvaneConfiguration() override;

    // Fired after the user changed the transmit enable of a channel.
    std::function<void(int Channel)> OnTxEnableChange;

    // Connects the device's events to the refresh entry points below. The panel
    // does this when it opens the window; a window opened from the call dialog
    // gets no events.
    void SubscribeToDevice();

    // ---- refresh entry points: read the model again, send nothing
    void RefreshChannel(int Channel);
    void RefreshInterfaceLine(const QString& LineName);
    void ShowInterfaceStatus(int Channel);
    void SwitchFormatMemos(int Channel);
    void ShowChannelStatus(int Channel, const QString& Text);
    void ShowAudioPresence(int Channel);
    void ShowConnectionFormats(int Channel);
    virtual void ShowAnalogLevels() {}
    virtual void ShowAnalogOutMode() {}
    void RefreshExtSync();
    void RefreshContactBooks();
    void StartCanvasRefresh();
    void CloseCodingSelection();
    // Recomputes the diagram and repaints it.
    void RedrawSignalFlow();

    // The diagram last computed (segments in drawing order); for the window and tests.
    const corvane::config::TFlowDrawing& SignalFlow() const { return FFlow; }
    // The state the diagram is computed from.
    virtual corvane::config::TFlowState FlowState() const;
    int CanvasRefreshCount() const { return FCanvasRefreshCount; }

    // ---- child dialogs: one of each kind per window
    QPointer<QDialog> FChannelAdvanced[2];
    QPointer<QDialog> FCodingSelection;
    QPointer<QDialog> FChannelIFAOIP;
    QPointer<QDialog> FChannelIFISDN;
    QPointer<QDialog> FChannelIFV35;
    QPointer<QDialog> FInGain;
    QPointer<QDialog> FOutGain;
    QPointer<QDialog> FExtSync;
    QPointer<QDialog> FThreshold;

    // The entries of a channel's interface list (the combo's items, in order).
    const TInterfaceTypeEquipmentList& InterfaceTypes(int Channel) const { return FInterfaceTypes[Channel]; }

protected:
    TfmCorvaneConfiguration(TCorvane* Device, const corvane::config::TGeneralVariant& Variant,
                            const corvane::config::TFlowLayout* Flow, QWidget* Parent);

    // Run by the family's constructor once its form exists and C, BExtSync,
    // LCorvane and Canvas hold its controls: binds the handlers and shows the
    // model (the construction order).
    void BuildFromModel();
    // A read-only level edit (0 to 20) and its arrows: keys are swallowed and
    // a click on an arrow steps the edit, then runs Clicked.
    void BindLevel(QLineEdit* Edit, corvane::config::TUpDown* Arrows, std::function<void()> Clicked);
    // Four analogue outputs, each with arrows of its own that send its attenuation alone.
    void BindAttenuations(const std::array<QLineEdit*, 4>& Edits, const std::array<corvane::config::TUpDown*, 4>& Arrows);
    void ShowAttenuations();
    // Extra steps of a family.
    virtual void ShowVariantState() {}
    // The family's part of a redraw, after the common lines were computed.
    virtual void AfterRedraw() {}
    // The family's reaction to a changed interface (after the common steps).
    virtual void UpdateReceiveButtons();
    // The input list (and a family's lists beside it) from the model.
    virtual void ShowInputSource(int Channel);

    void Closing() override;
    void changeEvent(QEvent* Event) override;

    TChannelItem* Channel(int Index) const;
    TDeviceAOIPLineConfig* AoipLine(int Index) const;
    bool LineRtmp(int Index) const;

    // Opens one child (OpenOnce): none when Create gives none; the listed
    // buttons stay disabled while it exists.
    void OpenChild(QPointer<QDialog>& Ref, const QList<QObject*>& Buttons, const std::function<QDialog*()>& Create);
    void ChildDialogClosed();
    // An interface setup dialog is open: "I/F Setup" stays off until it closes.
    bool InterfaceChildOpen() const { return FChannelIFAOIP || FChannelIFISDN || FChannelIFV35; }
    void CloseInterfaceChildren();
    void FreeChildDialogs();

    // The controls of one channel, from the family's form; null where it has none.
    struct TChannelControls {
        QComboBox* Interface = nullptr;
        QPushButton* IFSetup = nullptr;
        QLabel* Status = nullptr;
        QLineEdit* ConnectedTo = nullptr;
        QLabel* Cloud = nullptr;
        std::vector<QWidget*> Shapes;  // a to f
        QLabel* OnAirLabel = nullptr;
        QLabel* OnAirImage = nullptr;
        QLabel* ChannelStatus = nullptr;
        QPlainTextEdit* Encoder = nullptr;
        QPlainTextEdit* Decoder = nullptr;
        QPlainTextEdit* EncoderConnex = nullptr;
        QPlainTextEdit* DecoderConnex = nullptr;
        QPushButton* CodecEncoder = nullptr;
        QPushButton* CodecDecoder = nullptr;
        QComboBox* Input = nullptr;
        QComboBox* Mode = nullptr;
        QCheckBox* Loop = nullptr;
        QLabel* LoopLabel = nullptr;
        QWidget* LoopShape = nullptr;
        QCheckBox* TxEnable = nullptr;
        QLabel* TxEnableLabel = nullptr;
        QLabel* AudioDirectionImage = nullptr;
        QPushButton* AudioTx = nullptr;
        QPushButton* AudioRx = nullptr;
        QPushButton* InGain = nullptr;
        QPushButton* OutGain = nullptr;
        QPushButton* Advanced = nullptr;
        QWidget* SecondEncoderPoint = nullptr;
        QWidget* SecondDecoderPoint = nullptr;
    };
    TChannelControls C[2];
    QPushButton* BExtSync = nullptr;
    QLabel* LCorvane = nullptr;
    corvane::config::TFlowCanvas* Canvas = nullptr;

    const corvane::config::TGeneralVariant FVariant;
    const corvane::config::TFlowLayout* FFlowLayout;
    QTimer* TimerAnaAudIn = nullptr;
    QTimer* TimerRefreshCanvas = nullptr;
    // A device without digital audio: the input lists stay on "Analog",
    // disabled, and nothing is sent for them.
    bool FInputAnalogOnly = false;

    // ---- handlers
    void CComboIntefaceCH1Change(int Channel);
    void CComboCH1EncoderInModeChange(int Channel);
    void CComboCH1EncoderInputChange(int Channel);
    void CheckCLoopCH1Click(int Channel);
    void CheckEnableTx1Click(int Channel);
    void BCodecCH1EncoderClick(int Channel);
    void BChAdvClick(int Channel);
    virtual void BIFSetup1Click(int Channel);
    void BInGainCH1Click(int Channel);
    void BOutGainCH1Click(int Channel);
    void BAudioTXCH1Click(int Channel);
    void BAudioRXCH1Click(int Channel);
    void BExtSyncClick();
    void TimerRefreshCanvasTimer();

    // ---- coding choices made in the coding selection
    void CodingFormatSelected(const TAudioFormats& Format, int Channel);
    void CodingProfileSelected(const QString& ProfileObjectName, int Channel);

private:
    void SendAttenuation(int Output);
    std::array<QLineEdit*, 4> FAttenuationEdits{};
    void BindHandlers();
    void ShowHeader();
    void FillInterfaceCombo(int Channel);
    void ShowCodingMemos(int Channel);
    void ShowEncoderModes(int Channel);
    void ShowLoop(int Channel);
    void ShowChannelState(int Channel);
    void ShowOnAir(int Channel);
    void EnableLoop(int Channel);
    void ShowTxEnable(int Channel);
    void ShowFormatMemos(int Channel, bool Connected);
    void ApplyInterfaceChoice(int Channel);

    TInterfaceTypeEquipmentList FInterfaceTypes[2];
    int FSavedInterfaceIndex[2] = {-1, -1};
    quint8 FCodingSource[2] = {2, 2};
    QString FCodingProfileName[2];
    bool FLoopGuard = false;
    bool FTxGuard = false;
    int FCanvasRefreshCount = 0;
    corvane::config::TFlowDrawing FFlow;
};
