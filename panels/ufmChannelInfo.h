#pragma once
// The small window a panel opens on a click on a channel's status line: one
// channel of one device, kept live by Refresh while it is open.
#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class TCorvane;
class TCorvaneInfo;

namespace Ui {
class TfmChannelInfo;
}

namespace corvane {

// What the popup shows for one channel, read from the device object.
struct ChannelInfoView {
    QString Device;            // the device's description
    QString Caption;           // "Channel 1", "Channel 2", "PRG", "CRD"
    bool ShowOnAir = true;     // false for a Nolk device
    bool ShowBackup = false;   // the backup line exists on this model
    QString Interface;         // main interface text
    QString BackupInterface;   // backup interface text or "not selected"
    bool MainActive = false;   // highlighted: only the interface in use now
    bool BackupActive = false;
    bool Connected = false;    // the coding memo shows the format in use
    QString Coding;
    bool TxAudio = false;
    bool OnAir = false;
    QString NetworkKind;       // "IP Network", "ISDN", "V35"
    QString Status;            // the state word of the line
    QString Destination;
    QString RemoteDevice;      // the installation's device called, when the destination has "@"
    bool TxOff = false;        // connected over RTP without sending
};

ChannelInfoView ReadChannelInfo(TCorvane& Device, int Channel);

} // namespace corvane

class TfmChannelInfo : public QWidget {
    Q_OBJECT
public:
    // Owner is the panel, which opens it once per channel (OpenOnce); the
    // device is not owned. The window is placed at (Left, Top) and deletes
    // itself when closed.
    TfmChannelInfo(QWidget* Owner, int Channel, TCorvane* Device, int Left, int Top);
    ~TfmChannelInfo() override;

    // Re-reads the channel from the device and redraws every part.
    void Refresh();

    int Channel() const { return FChannel; }
    TCorvane* Device() const { return FDevice; }

    std::unique_ptr<Ui::TfmChannelInfo> ui;

private:
    void ShowView(const corvane::ChannelInfoView& View);

    int FChannel;
    TCorvane* FDevice;
};
