#pragma once
// The model class of the two-channel device with the AoIP interface, two ISDN
// modules and V.35, and the interface rules that the other model classes
// share with it.
#include "device/uTCorvane.h"

#include <QString>

#include <functional>
#include <initializer_list>

class TChannelItem;
class TCorvaneInformation;
class TInterfacesItems;

class TCorvaneBrisal : public TCorvane {
    Q_OBJECT
public:
    TCorvaneBrisal(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host);

    bool SendQueryListVumeter() override;
    bool SendQueryListHeadphOutput() override;
    bool SendQueryListDigBinInput() override;
    bool SendQueryListDigBinOutput() override;
    void AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType) override;
    void ApplyInterfaceType(const TInterfaceTypeEquipment& InterfaceType) override;
    void SendInterfaceUpdate(const QString& LineName, int Kind) override;
    void SendVumeterModeUpdate(const TVUmetersItem& Item) override;
    void SendHeadphOutputUpdate(const THeadPhoneOutItem& Item) override;
    void SendDigBinInputUpdate(const TDigBinInputItems& Items) override;
    void SendDigBinOutputUpdate(const TDigBinOutputItems& Items) override;
    void SendSyncOutputUpdate(const TSyncOutputItem& Item) override;
    void SendEthernetUpdate(const TEthernetItems& Items) override;
    bool CanAssignInterface(int Channel, int Code) override;
    int GetBackupConflict(int Channel, int Code) override;
    int GetChannelInterfaceType(int Channel) override;
    int GetChannelBackupInterfaceType(int Channel) override;
    int GetInterfaceBitrate(int Code, bool Max) override;

    void SendIsdnInterfaceUpdate(const QString& ModuleName);
    void SendV35InterfaceUpdate();

private:
    void SendAssignedUpdate(int Update);
};

namespace corvane {

// Which interface update follows the assignment of a call-type code.
enum TInterfaceUpdate : int { iuNone, iuAoip, iuIsdn1, iuIsdn2, iuV35 };

// Gives the model the settings of a call-type code from 0 to 14: an AoIP
// line's mode or an ISDN module's rate, and, when a channel is given, names
// the code's line as that channel's interface. Codes 15 and above change
// nothing and answer iuNone.
TInterfaceUpdate AssignTypeCode(TInterfacesItems& Interfaces, TChannelItem* Channel, int Code);

// The line a channel's calls run on: its interface while the main side is
// active, else its backup interface.
QString ActiveLineOf(const TChannelItem& Channel);

// The status text of the active line of channel index 0 or 1; empty for
// any other index.
QString ChannelLineStatusText(TCorvaneInformation& Information, int Channel);

// The kind of the line named as the channel's interface.
TInterfaceKind ChannelInterfaceKind(TCorvaneInformation& Information, int Channel);

// Whether the AoIP line that follows the channel's index (index 1 line 2,
// any other line 1) has an enabled RTP replica.
bool LineReplicasEnabled(TCorvaneInformation& Information, int Channel);

// Whether a channel whose main code is MainCode calls on RTP raw (code 0 or
// 3) and its AoIP line has an enabled replica.
bool RtpReplicasEnabled(TCorvaneInformation& Information, int Channel, int MainCode);

// The code of an AoIP line mode; it follows the channel's index (line-1
// codes for index 0, line-2 codes for index 1), not the line. Mode 4 (not
// reported) answers 15 for any index; any other index or mode 0.
int AoipTypeCode(TAoipMode Mode, int ChannelIndex);

// The code of an ISDN line by its module's rate, both modules.
int IsdnTypeCode(TInterfacesItems& Interfaces, const QString& LineName);
// The same for the model with one ISDN module: at 64k only its two line codes.
int IsdnTypeCodeOneModule(TInterfacesItems& Interfaces, const QString& LineName);

// The code of a line as the two-channel models with ISDN and V.35 answer it.
// The ISDN codes come from IsdnTypeCode, or IsdnTypeCodeOneModule when OneIsdnModule.
int LineTypeCode(TInterfacesItems& Interfaces, const QString& LineName, int ChannelIndex, bool OneIsdnModule);

// The code of a line for the models with AoIP lines only: 15 for a line of
// any other kind.
int AoipOnlyLineTypeCode(TInterfacesItems& Interfaces, const QString& LineName, int ChannelIndex);

// The codes of the AoIP lines: 0 to 5, 13 and 14.
bool IsAoipTypeCode(int Code);
// RTP and SIP on either AoIP line (0 to 5), ISDN module 1 (6 to 8), module 2 (9 to 11).
inline bool IsRtpOrSipTypeCode(int Code) { return Code >= interfaceTypeRtpLine1 && Code <= interfaceTypeDirectSipLine2; }
inline bool IsIsdn1TypeCode(int Code) { return Code >= interfaceTypeIsdn1Both && Code <= interfaceTypeIsdn1Line2; }
inline bool IsIsdn2TypeCode(int Code) { return Code >= interfaceTypeIsdn2Both && Code <= interfaceTypeIsdn2Line2; }

// Whether an ISDN or V.35 code (6 to 12) may be given beside the other
// channel's main code: a module's line is not shared, nor the V.35 line.
bool IsdnOrV35CodeAllowed(int Code, int OtherCode);

// Backup conflict of a code of a shared interface: channel 1 examined first,
// channel 2 unless channel 1 gave 1. 1: in use as an enabled backup,
// 2: in use with the backup off, 0: not in use.
int BackupConflictInSet(std::initializer_list<int> Codes, int Backup1, bool Enabled1, int Backup2, bool Enabled2);

// The AoIP rule: the channel's own backup on an AoIP code.
int AoipBackupConflict(int OwnBackupCode, bool OwnEnabled);

// max_bitrate or min_bitrate of an interface's information.
template <typename TInfo> int BitrateOf(const TInfo& Info, bool Max)
{
    return Max ? Info.max_bitrate : Info.min_bitrate;
}

// The index of the channel beside the given one.
inline int OtherChannelIndex(int Channel) { return Channel == 1 ? 0 : 1; }

// Channel assignment of the models with AoIP lines only: an AoIP code sets
// its line's mode, names the line in the channel (looked up by index) and
// sends SendAoipUpdate; any other code but 15 changes nothing; both are
// followed by the channel's interface message. Code 15 sends nothing.
void AssignAoipOnlyChannelInterface(TCorvane& Device, int Channel, int Code,
                                    const std::function<void()>& SendAoipUpdate);

// Clears codec_loop of channel 1 (and of channel 2 when BothChannels), then
// sends the full configuration of each one whose loop was on, channel 1 first.
void ResetCodecLoops(TCorvane& Device, bool BothChannels);

} // namespace corvane
