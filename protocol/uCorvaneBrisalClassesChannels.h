/*
 * Declares plain holders for channel data: values are public and the setters assign without a
 * check. TChannelsItems owns two TChannelItem objects by value, and each of them owns a
 * TChannelConfig for the settings and a TChannelInfo for the current format and audio flags. The
 * config is filled first, by setter or directly, and then one of the XML methods reads it. Copying
 * is blocked from the config upwards, so code passes channels by reference and works on the one
 * stored object.
 */
#pragma once
// The device's two channels with their configuration, state and XML writers.
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalConst.h"

#include <QString>

// Kept apart from the settings: the channel's XML writers do not read it, yet a channel Reset
// clears it along with the config.
class TChannelInfo {
public:
    TChannelInfo() { Reset(); }
    void Reset();
    void SetTxAudio(bool value) { TxAudio = value; }
    void SetRxAudio(bool value) { RxAudio = value; }

    TAudioFormats Format;
    bool TxAudio = false;
    bool RxAudio = false;
};

// The starting values below match those Reset assigns. A field added here needs its own line in
// Reset too, or it would keep its old value when the channel is cleared.
class TChannelConfig {
public:
    TChannelConfig();
    // With copying deleted, passing the config by value fails to compile instead of quietly
    // editing a copy the writers never see.
    TChannelConfig(const TChannelConfig&) = delete;
    TChannelConfig& operator=(const TChannelConfig&) = delete;
    void Reset();

    void SetOnAir(bool value) { on_air = value; }
    void SetInterface(const QString& value) { interface = value; }
    void SetAutoRecallMode(TRecallMode value) { auto_recall_mode = value; }
    void SetAutoAnswer(bool value) { auto_answer = value; }
    void SetAutoAnswerCaller(const QString& value) { auto_answer_caller = value; }
    void SetInputSource(TInputSource value) { input_source = value; }
    void SetOutputDest(TOutputDest value) { output_dest = value; }
    void SetCodecMode(TCodecMode value) { codec_mode = value; }
    void SetCodecInputGainL(qint32 value) { codec_input_gain_l = value; }
    void SetCodecInputGainR(qint32 value) { codec_input_gain_r = value; }
    void SetCodecOutputGainL(qint32 value) { codec_output_gain_l = value; }
    void SetCodecOutputGainR(qint32 value) { codec_output_gain_r = value; }
    void SetBackupEnabled(bool value) { backup_enabled = value; }
    void SetBackupInterface(const QString& value) { backup_interface = value; }
    void SetBackupCallTimeOut(qint32 value) { backup_call_time_out = value; }
    void SetBackupSyncTimeOut(qint32 value) { backup_sync_time_out = value; }
    void SetBackupMaxRetry(qint32 value) { backup_max_retry = value; }
    void SetBackupDestination(const QString& value) { backup_destination = value; }
    void SetCodecLoop(bool value) { codec_loop = value; }
    void SetTxAudioThreshold(qint32 value) { tx_audio_threshold = value; }
    void SetRxAudioThreshold(qint32 value) { rx_audio_threshold = value; }
    void SetTxAudioInterval(qint32 value) { tx_audio_interval = value; }
    void SetRxAudioInterval(qint32 value) { rx_audio_interval = value; }
    void SetAutoAnswerCaller2(const QString& value) { auto_answer_caller2 = value; }
    void SetBackupDestination2(const QString& value) { backup_destination2 = value; }
    void SetAutoHangup(bool value) { auto_hangup = value; }
    void SetAutoHangupTime(qint32 value) { auto_hangup_time = value; }
    void SetAudioProfile(const QString& value) { audio_profile = value; }
    void SetBackupAudioProfile(const QString& value) { backup_audio_profile = value; }
    void SetApplyAudioProfileIncoming(bool value) { apply_audio_profile_incoming = value; }
    // SetApplyAudioProfileIncoming does not raise this flag, so a caller that wants the element in
    // the full message has to call both setters.
    void SetHasApplyAudioProfileIncoming(bool value) { HasApplyAudioProfileIncoming = value; }

    bool on_air = false;
    QString interface;
    TRecallMode auto_recall_mode = recallModeUnknown;
    bool auto_answer = false;
    QString auto_answer_caller;
    TInputSource input_source = inputSourceUnknown;
    // Reaches the wire through GetXmlNoBackupWithOutput alone; the other messages leave it out.
    TOutputDest output_dest = outputDestUnknown;
    TCodecMode codec_mode = codecModeUnknown;
    // -1 is the unset mark shared by the numbers of this class.
    qint32 codec_input_gain_l = -1;
    qint32 codec_input_gain_r = -1;
    qint32 codec_output_gain_l = -1;
    qint32 codec_output_gain_r = -1;
    bool backup_enabled = false;
    // Used for the lookup by active interface whenever the state is not MAIN_ACTIVE, even if
    // backup_enabled is false.
    QString backup_interface;
    qint32 backup_call_time_out = -1;
    qint32 backup_sync_time_out = -1;
    qint32 backup_max_retry = -1;
    QString backup_destination;
    bool codec_loop = false;
    qint32 tx_audio_threshold = -1;
    qint32 rx_audio_threshold = -1;
    qint32 tx_audio_interval = -1;
    qint32 rx_audio_interval = -1;
    // Part of the backup-less messages too, unlike backup_destination2.
    QString auto_answer_caller2;
    QString backup_destination2;
    bool auto_hangup = false;
    qint32 auto_hangup_time = -1;
    QString audio_profile;
    TAudioFormats audio_format;
    QString backup_audio_profile;
    TAudioFormats backup_audio_format;
    bool apply_audio_profile_incoming = false;
    bool HasApplyAudioProfileIncoming = false;
};

// The identity members are const and set once, while state, settings and info are cleared
// together. An item cannot be copied, so a reference to it stays good for as long as its owner
// lives.
class TChannelItem {
public:
    TChannelItem(const QString& name, quint8 index, qint32 onAirOnId, qint32 onAirOffId);
    TChannelItem(const TChannelItem&) = delete;
    TChannelItem& operator=(const TChannelItem&) = delete;
    // Keeps the name, the index, the on-air ids and the last destination.
    void Reset();
    // Takes the raw token. MAIN_ACTIVE and BACKUP_ACTIVE are compared exactly, case included, so
    // other spellings count as unknown.
    void SetMainBackupState(const QString& value) { MainBackupState = value; }
    void SetLastDestination(const QString& value) { LastDestination = value; }

    QString DisplayName() const;
    QString MainBackupText() const;
    QString GetXml() const;
    // Carries the interface element alone, so the other settings are not part of that message.
    QString GetInterfaceXml() const;
    QString GetXmlNoBackup() const;
    QString GetXmlNoBackupWithOutput() const;

    // Serves as the name attribute in the XML and as the key for DisplayName, so it has to stay in
    // wire form.
    const QString Name;
    QString MainBackupState;
    TChannelInfo Info;
    TChannelConfig Config;
    // Counts from 0, the same numbering GetItem takes: 0 is channel 1 and 1 is channel 2.
    const quint8 Index;
    const qint32 OnAirOnId;
    const qint32 OnAirOffId;
    // The destination last called on this channel, offered again by the call dialog.
    QString LastDestination;

private:
    QString noBackupXml(bool withOutput) const;
};

class TChannelsItems {
public:
    TChannelsItems();
    TChannelsItems(const TChannelsItems&) = delete;
    TChannelsItems& operator=(const TChannelsItems&) = delete;
    void Reset();

    // Channel 2 for 1, channel 1 for any other index.
    TChannelItem& GetItem(int index);
    // Has to follow the same rule as the version above, since the constness of the container alone
    // decides which of them runs.
    const TChannelItem& GetItem(int index) const { return index == 1 ? Channel2 : Channel1; }
    // Channel 1 for "dev_channel_1", channel 2 for any other name.
    TChannelItem& ItemByName(const QString& name);
    // None when neither channel's active interface is that line; channel 2 when both are.
    TChannelItem* ItemByActiveInterface(const QString& lineName);
    static QString AnswerToken(int answer);

    // The ids interleave: channel 1 has 101 for on and 103 for off, channel 2 has 102 and 104, so
    // each off id is the on id plus 2.
    TChannelItem Channel1{QStringLiteral("dev_channel_1"), 0, 101, 103};
    TChannelItem Channel2{QStringLiteral("dev_channel_2"), 1, 102, 104};
};
