#pragma once
// The demonstration device: in demonstration mode a device link answers from
// canned reply and notification files in "data/Demo" beside the program instead
// of the network. Only the "system" and list_info queries, call and RTP dummy
// call messages and added contacts are answered; everything else is swallowed.
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesMessage.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QString>
#include <QStringList>

class TdmADOConnection;

class TdmDemoCorvane : public corvane::LinkSimulator {
public:
    using THandler = corvane::LinkMessageHandler;
    using TLinkEvent = void (TdmNetWorkCorvaneBrisal::*)(int StatusCode, const QString& Description);

    // The five demonstration sites: host and model type of each, and its reply file.
    struct TDemoSite {
        const char* Host;
        TCorvaneModel Model;
        const char* FileName;
    };
    static const TDemoSite DemoSites[5];
    // The device id answered when the installation has no row for the device.
    static constexpr const char* DefaultDeviceId = "02AB01212124";
    // The id answered for a row without one: "02AB" and the row's key in hex.
    static QString OwnDeviceId(qint32 IdCorvaneDDBB);

    TdmDemoCorvane(TdmNetWorkCorvaneBrisal* Owner, THandler NotificationHandler, THandler ReplyHandler,
                   const QString& Host, qint32 IdCorvaneDDBB, TdmADOConnection* Connection);
    ~TdmDemoCorvane() override;
    TdmDemoCorvane(const TdmDemoCorvane&) = delete;
    TdmDemoCorvane& operator=(const TdmDemoCorvane&) = delete;

    // Only send kind 1 (an XML message) is looked at; the text is the bare body.
    void Send(TQwpSendKind Kind, const QString& Text) override;
    // The link's connected and disconnected events, raised at once.
    void RaiseConnected() override;
    void RaiseDisconnected() override;
    // Calls a link handler as the TCP client's event would: status 0, no description.
    void FireLinkEvent(TLinkEvent Handler);

    void HandleRequest(const QString& Xml);
    void ReplySystem();
    void ReplyListInfo();
    void SimulateCall(const QString& Xml);
    void SimulateRtpDummyCall(const QString& Xml);
    void SimulateAddContacts(const QString& Xml);
    // Added profiles come back named, as a device names them, so that the
    // profiles manager shows them.
    void SimulateAddProfiles(const QString& Xml);

    // The reply file of the "system" query for this device; empty for a model without one.
    QString SystemFileName() const;
    QString ListInfoFileName() const;
    QString GetDeviceId() const;
    // The largest number after "obj_contact_" in the device's contact rows, at least 1.
    // False (and reported) when such a row has no number after it.
    bool GetNextContactNumber(qint32& Number) const;
    bool GetNextProfileNumber(qint32& Number) const;
    // The largest number after Prefix in the device's rows of Sql (1 at least).
    bool GetNextObjectNumber(const QString& Sql, const QString& Prefix, qint32& Number) const;

    // Text between the first "<Name>" and the first "</Name>", keeping only
    // "-", ".", digits, ":", "@", letters A-Z and a-z and "_" (an escaped
    // character counts as the character it stands for).
    static bool ExtractElementText(const QString& Xml, const QString& Name, QString& Text);
    // "dev_channel_1" -> "dev_aoip_1_1", "dev_channel_2" -> "dev_aoip_1_2", else empty.
    static bool MapChannelToLine(const QString& Resource, QString& Line);
    // Fills the "%s" places of a canned text in order; "%%" is a percent sign.
    // False for any other "%" sequence or when the values run out.
    static bool FormatDemoText(const QString& Format, const QStringList& Values, QString& Text);
    // The file as lines, each ending in CR LF; false when it cannot be read.
    static bool LoadDemoFile(const QString& Path, QString& Text);
    // A simulated message: reply kind, text/xml, the body and its length in bytes.
    static void BuildMessage(const QString& Body, TCorvaneMessage& Message);

    QString Folder;
    qint32 IdCorvaneDDBB = -1;
    QString Host;
    TdmADOConnection* Connection = nullptr;
    THandler NotificationHandler;
    THandler ReplyHandler;
    TCorvaneModel Model = 0;

private:
    void SelectModel();
    bool FormatFile(const QString& FileName, const QStringList& Values, QString& Text) const;
    void ReplyFromFile(const QString& FileName, const QStringList& Values);
    void NotifyFromFile(const QString& FileName, const QStringList& Values);
    void SimulateCallWith(const QString& Xml, const QString& MakeFileName);

    TdmNetWorkCorvaneBrisal* m_owner = nullptr;
};

namespace corvane {
// Makes every link created in demonstration mode own a TdmDemoCorvane. Called
// once at start-up, before the first device object is created.
void RegisterDemoSimulator();
} // namespace corvane
