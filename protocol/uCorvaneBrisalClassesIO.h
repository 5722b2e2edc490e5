/*
 * Keeps the current settings of each audio and signalling item and lets an item turn them into XML
 * text. The pattern is layered: a configuration object with public fields and start values sits
 * inside an item, which usually carries the device's name for it, and a holder gives the item that
 * name. Callers write the fields directly, so no change is announced and the XML text has to be
 * asked for afterwards. GPIs and GPOs exist several times and therefore sit in named lists, while
 * the other holders contain one item. Reset is not uniform: some types lack it and two holders
 * leave it empty, so settings there outlast a reset.
 */
#pragma once
// The device's audio and signalling items: analogue inputs and outputs,
// routing, vu-meter, headphones, buzzer, clock, GPIs and GPOs (real and
// virtual), sync output, digital audio output and the help button.
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

#include "protocol/uCorvaneBrisalClassesCalls.h" // the date-time zero
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/uNamedItemList.h"

// ---------------------------------------------------------------- analogue input

class TAnaAudInConfig {
public:
    int Gain = 0;
    quint8 Bus = 2; // 0 PRG, 1 CRD, 2 CUE
    bool Phantom = false;
    bool Enabled = true;
    int ReferenceGain = 0;
    bool OnAir = false;
    // Index 1 bass, 2 treble, 3 the mixer window's equaliser switch (never sent).
    qint16 GetEq(int index) const;
    // Shares the index range 1 to 3 with GetEq, although the array behind it counts from 0.
    void SetEq(int index, qint16 value);

private:
    // Both tone values start at 12 and not at 0, so code that wants the start state must not
    // simply zero the array.
    qint16 Eq[3] = {12, 12, 0};
};

// The configuration has no Reset of its own, unlike the one for outputs, which makes this class
// the place that decides what a lost link clears.
class TAnaAudInItem {
public:
    explicit TAnaAudInItem(const QString& name);
    QString Name;
    QString Status;
    TAnaAudInConfig Config;
    // Only the gain and the status: the other settings survive a dropped link.
    void Reset();
    QString GetXml(TCorvaneModel model) const;
};

// --------------------------------------------------------------- analogue output

class TAnaAudOutConfig {
public:
    int Attenuation = 0;
    qint16 TxRxMix = 128;
    quint8 Bus = 2;
    bool Prog = false;
    bool Mic = false;
    int Gain = 0;
    bool LineBt = false;
    int Level = 0;
    void Reset();
};

class TAnaAudOutItem {
public:
    explicit TAnaAudOutItem(const QString& name);
    QString Name;
    QString Status;
    TAnaAudOutConfig Config;
    void Reset();
    QString GetXml(TCorvaneModel model) const;
    // Stands apart from GetXml and needs no model, so the level text can be had without the text
    // for the whole output.
    QString GetLevelXml() const;
};

// ---------------------------------------------------------------------- routing

class TDevAnaAudRoutingConfig {
public:
    TAudioRouting Mode = 3;
    // Starts empty although Mode starts at 3. Assigning Mode directly leaves this text as it was,
    // so use SetMode when the two must agree.
    QString ModeText;
    void SetMode(TAudioRouting mode);
};

class TDevAnaAudRouting {
public:
    explicit TDevAnaAudRouting(const QString& name);
    QString Name;
    TDevAnaAudRoutingConfig Config;
    QString GetXml() const;
};

class TAudioRoutingItems {
public:
    TDevAnaAudRouting Item{QStringLiteral("dev_ana_aud_routing_1")};
};

// -------------------------------------------------------------------- vu-meter

class TVUmetersItemConf {
public:
    // Neither this type nor its holder has a Reset, so the mode stays until it is assigned again.
    TVumeterMode Mode = 3;
};

class TVUmetersItem {
public:
    explicit TVUmetersItem(const QString& name);
    QString Name;
    TVUmetersItemConf Conf;
    QString GetXml() const;
};

class TVUmetersItems {
public:
    TVUmetersItem Item{QStringLiteral("dev_vumeter_1")};
};

// ------------------------------------------------------------------- headphones

class THeadPhoneOutItemConf {
public:
    THeadphSource LeftSource = 0;
    // The two sides start on different sources, 0 for the left and 1 for the right, and can be
    // changed independently.
    THeadphSource RightSource = 1;
    void Reset();
};

class THeadPhoneOutItem {
public:
    explicit THeadPhoneOutItem(const QString& name);
    QString Name;
    THeadPhoneOutItemConf Conf;
    void Reset();
    QString GetXml() const;
};

class THeadPhoneOutItems {
public:
    THeadPhoneOutItem Item{QStringLiteral("dev_headph_output_1")};
    void Reset();
};

// ----------------------------------------------------------------------- buzzer

class TBuzzersItemConf {
public:
    bool RingOnCall = false;
    bool Test = false;
    void Reset();
};

// Has no name field, unlike the headphone or vu-meter items, so callers reach it only through its
// holder.
class TBuzzersItem {
public:
    TBuzzersItemConf Conf;
    void Reset();
    QString GetXml() const;
};

class TBuzzersItems {
public:
    TBuzzersItem Item;
    void Reset();
};

// ------------------------------------------------------------------------ clock

class TRtcItemConf {
public:
    // A default-constructed QDateTime would be null and invalid; the shared zero value gives an
    // unset clock one agreed value to compare with.
    QDateTime Time = corvane::ZeroDateTime();
    void Reset();
};

class TRtcItem {
public:
    TRtcItemConf Conf;
    void Reset();
    QString GetXml() const;
};

class TRtcItems {
public:
    TRtcItem Item;
    void Reset();
};

// ------------------------------------------------------------------------- GPIs

class TDigBinInputItemConfig {
public:
    // Mode and Function are independent fields; changing one does not adjust the other.
    TGpiMode Mode = 2;
    TGpiFunction Function = 3;
    void Reset();
};

class TDigBinInputItem {
public:
    explicit TDigBinInputItem(const QString& name);
    QString Name;
    TDigBinInputItemConfig Config;
    void Reset();
    QString GetXml() const;
};

// ItemByName never reports an unknown name: a mistyped one reaches the fourth GPI and changes its
// settings. Check the name beforehand if it comes from outside.
class TDigBinInputItems : public corvane::TNamedItemList<TDigBinInputItem> {
public:
    TDigBinInputItems();
    // Names 1 to 3 give their GPI; any other name the fourth.
    TDigBinInputItem* ItemByName(const QString& name) const { return ByNameOrLast(name); }
    QString GetXmlTwo() const;
    QString GetXmlFour() const;
};

// ------------------------------------------------------------------------- GPOs

class TDigBinOutputItemConfig {
public:
    // The start value is 6 here but 5 for a virtual GPO, so defaults must not be copied from one
    // kind to the other.
    TGpoFunction Function = 6;
    void Reset();
};

class TDigBinOutputItem {
public:
    explicit TDigBinOutputItem(const QString& name);
    QString Name;
    TDigBinOutputItemConfig Config;
    void Reset();
    QString GetXml() const;
};

// The order in which the constructor fills the list matters, because the fallback of ItemByName is
// tied to the last position.
class TDigBinOutputItems : public corvane::TNamedItemList<TDigBinOutputItem> {
public:
    TDigBinOutputItems();
    // Names 1 to 5 give their GPO; any other name the sixth.
    TDigBinOutputItem* ItemByName(const QString& name) const { return ByNameOrLast(name); }
    QString GetXmlTwo() const;
    QString GetXmlFour() const;
    QString GetXmlSix() const;
};

// --------------------------------------------------------- virtual GPIs and GPOs

class TDigVirtualItemConfig {
public:
    // Every virtual item has both function fields, whichever kind it is. Their start values, 2 and
    // 5, are each one below those of the physical GPI (3) and GPO (6).
    TGpiFunction InputFunction = 2;
    TGpoFunction OutputFunction = 5;
    int VirtId = 0;
    // The all-zero address is the start value, so test for that text and not for an empty string.
    QString Ip = QStringLiteral("0.0.0.0");
    void Reset();
};

class TDigVirtualtem {
public:
    TDigVirtualtem(const QString& name, bool isInput);
    QString Name;
    // Fixed at construction. Being const, it also rules out assigning one item to another, so
    // change an existing item through Config.
    const bool IsInput;
    TDigVirtualItemConfig Config;
    void Reset();
    QString GetXml() const;
};

class TDigVirInputItems : public corvane::TNamedItemList<TDigVirtualtem> {
public:
    TDigVirInputItems();
    // Names 1 to 3 give their virtual GPI; any other name the fourth.
    TDigVirtualtem* ItemByName(const QString& name) const { return ByNameOrLast(name); }
    QString GetXml() const;
};

// Holds the same item class as the virtual GPI list; only IsInput tells an item of one list from
// an item of the other.
class TDigVirOutputItems : public corvane::TNamedItemList<TDigVirtualtem> {
public:
    TDigVirOutputItems();
    // Names 1 to 5 give their virtual GPO; any other name the sixth.
    TDigVirtualtem* ItemByName(const QString& name) const { return ByNameOrLast(name); }
    QString GetXml() const;
};

// ------------------------------------------------------------ AES sync output

class TSyncOutputItemConf {
public:
    TSyncSource Source = 0;
};

class TSyncOutputItem {
public:
    explicit TSyncOutputItem(const QString& name);
    QString Name;
    TSyncOutputItemConf Conf;
    QString GetXml() const;
};

class TSyncOutputItems {
public:
    TSyncOutputItem Item{QStringLiteral("dev_sync_output_1")};
    // Does nothing, so the chosen source survives when the holders are reset together.
    void Reset() {}
};

// ------------------------------------------------------- digital audio output

class TDigAudOutputItemConf {
public:
    bool SyncMode = false; // slave
};

class TDigAudOutputItem {
public:
    explicit TDigAudOutputItem(const QString& name);
    QString Name;
    // Starts false and is not touched by the holder's empty Reset, so it keeps its last value
    // until it is assigned.
    bool Present = false;
    TDigAudOutputItemConf Conf;
    QString GetXml() const;
};

class TDigAudOutputItems {
public:
    TDigAudOutputItem Item{QStringLiteral("dev_dig_aud_output_1")};
    void Reset() {}
};

// ------------------------------------------------------------------ help button

class THelpsItemConf {
public:
    bool Activate = false;
    void Reset();
};

// Offers no XML text of its own; the state is only held and reset here.
class THelpsItem {
public:
    THelpsItemConf Conf;
    void Reset();
};

class THelpsItems {
public:
    THelpsItem Item;
    void Reset();
};
