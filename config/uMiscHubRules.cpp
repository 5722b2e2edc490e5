/*
 * Answers what a model's miscellaneous settings hub looks like and what its links do, from switch
 * statements alone, with no stored state. A caller first turns the model into a variant with
 * VariantOfModel, then passes that variant to HubLook for the window's texts, links and reload
 * list. Some answers need the model beside the variant, because models that share a hub can still
 * differ in a caption or a child dialog. ChildOfLink consults HubLook, so a link taken out of a
 * hub's list opens no child there either.
 */
#include "config/uMiscHubRules.h"

namespace corvane::misc {

// Several models can share one hub: the three Talum models give Talum, and modelMorvik gives Nolk.
// Callers must test the result, since a model without a case has no hub.
std::optional<TMiscVariant> VariantOfModel(TCorvaneModel Model)
{
    switch (Model) {
    case modelBrisal: return TMiscVariant::Brisal;
    case modelOstrand: return TMiscVariant::Ostrand;
    case modelVastrel: return TMiscVariant::Vastrel;
    case modelTalum:
    case modelTalum2:
    case modelTalum3: return TMiscVariant::Talum;
    case modelNolk:
    case modelMorvik: return TMiscVariant::Nolk;
    default: return std::nullopt;
    }
}

// The values match the fields of TMiscHubLook by position, so a field added in the middle shifts
// those after it in each case. A child in Refreshed must be the one ChildOfLink gives for that
// hub, or the reload would aim at a dialog this hub does not open.
TMiscHubLook HubLook(TMiscVariant Variant)
{
    using L = TMiscLink;
    using C = TMiscChild;
    const QString equipmentOperations = QStringLiteral("Equipment operations");
    const QString action = QStringLiteral("Action");
    const QString caption = QStringLiteral("ControlCORVANE");
    switch (Variant) {
    case TMiscVariant::Brisal:
        return {QStringLiteral("TfmMiscelaneousSettings"),
                caption,
                equipmentOperations,
                {L::Vumeters, L::HeadPhones, L::Gpio, L::AuxData, L::Buzzer, L::WebUser, L::Versions, L::DateTime,
                 L::Reboot, L::ManageConfig, L::Close},
                {C::Vumeters, C::HeadPhones, C::AuxData, C::Buzzer, C::Gpio, C::WebUser},
                false};
    case TMiscVariant::Ostrand:
        return {QStringLiteral("TfmMiscelaneousSettingsOstrand"),
                caption,
                equipmentOperations,
                {L::AuxData, L::Buzzer, L::WebUser, L::Versions, L::DateTime, L::Reboot, L::ManageConfig, L::Close},
                {C::AuxData, C::Buzzer, C::WebUser},
                true};
    // The links are those of Brisal, but here Gpio opens GpioTalum, so the reload list names
    // GpioTalum where Brisal has Gpio.
    case TMiscVariant::Vastrel:
        return {QStringLiteral("TfmMiscelaneousSettingsVastrel"),
                QStringLiteral("controlCORVANE"),
                equipmentOperations,
                {L::Vumeters, L::HeadPhones, L::Gpio, L::AuxData, L::Buzzer, L::WebUser, L::Versions, L::DateTime,
                 L::Reboot, L::ManageConfig, L::Close},
                {C::Vumeters, C::HeadPhones, C::AuxData, C::Buzzer, C::GpioTalum, C::WebUser},
                false};
    case TMiscVariant::Talum:
        // An open GPIO dialog of this hub keeps the user's edits.
        return {QStringLiteral("TfmMiscelaneousSettingsTalum"),
                caption,
                action,
                {L::Gpio, L::AuxData, L::Buzzer, L::WebUser, L::Versions, L::DateTime, L::Reboot, L::ManageConfig,
                 L::Close},
                {C::AuxData, C::Buzzer, C::WebUser},
                true};
    case TMiscVariant::Nolk:
        return {QStringLiteral("TfmMiscelaneousSettingsNolk"),
                caption,
                action,
                {L::Buzzer, L::WebUser, L::Permissions, L::Versions, L::DateTime, L::Reboot, L::ManageConfig, L::Close},
                {C::Buzzer, C::WebUser},
                false};
    }
    // Reached only with a value that is no named variant. The empty Links list then makes
    // ChildOfLink return none.
    return {};
}

QString LinkCaption(TMiscLink Link, TCorvaneModel Model)
{
    switch (Link) {
    case TMiscLink::Vumeters: return QStringLiteral("Local panel VU-Meters display");
    case TMiscLink::HeadPhones: return QStringLiteral("Local headphones routing");
    case TMiscLink::Gpio: return QStringLiteral("Local digital in/outs functions");
    case TMiscLink::AuxData: return QStringLiteral("End-to-end data channel");
    case TMiscLink::Buzzer: return QStringLiteral("Buzzer and test");
    case TMiscLink::WebUser: return QStringLiteral("Web user");
    // modelNolk and modelMorvik share one hub, so the variant could not tell these two captions
    // apart.
    case TMiscLink::Permissions:
        // The labels show their text as it stands: one ampersand.
        return Model == modelMorvik ? QStringLiteral("User interface locks & options")
                                    : QStringLiteral("User Interface permissions");
    case TMiscLink::Versions: return QStringLiteral("Firmware versions");
    case TMiscLink::DateTime: return QStringLiteral("Equipment date and time");
    case TMiscLink::Reboot: return QStringLiteral("Reboot equipment");
    case TMiscLink::ManageConfig: return QStringLiteral("Manage configuration");
    case TMiscLink::Close: return QStringLiteral("Close");
    }
    return QString();
}

QString LinkName(TMiscVariant Variant, TMiscLink Link)
{
    switch (Link) {
    case TMiscLink::Vumeters: return QStringLiteral("LVumeters");
    case TMiscLink::HeadPhones: return QStringLiteral("LHeadPhones");
    case TMiscLink::Gpio: return QStringLiteral("LGPIO");
    case TMiscLink::AuxData: return QStringLiteral("LAuxData");
    case TMiscLink::Buzzer: return QStringLiteral("Label10");
    case TMiscLink::WebUser: return QStringLiteral("Label5");
    case TMiscLink::Permissions: return QStringLiteral("lbPermissions");
    case TMiscLink::Versions: return QStringLiteral("Label11");
    case TMiscLink::DateTime: return QStringLiteral("Label9");
    case TMiscLink::Reboot: return QStringLiteral("Label12");
    // Ostrand is the one hub where a link's label has a different name; the other names do not
    // depend on the variant.
    case TMiscLink::ManageConfig:
        return Variant == TMiscVariant::Ostrand ? QStringLiteral("Label6") : QStringLiteral("Label4");
    case TMiscLink::Close: return QStringLiteral("Label1");
    }
    return QString();
}

std::optional<TMiscChild> ChildOfLink(TMiscVariant Variant, TMiscLink Link, TCorvaneModel Model)
{
    // A hub that lacks the link opens nothing, whatever the model. Without this test, Gpio on
    // Ostrand would end at GpioTalum below.
    if (!HubLook(Variant).Links.contains(Link))
        return std::nullopt;
    switch (Link) {
    case TMiscLink::Vumeters: return TMiscChild::Vumeters;
    case TMiscLink::HeadPhones: return TMiscChild::HeadPhones;
    case TMiscLink::Gpio:
        if (Variant == TMiscVariant::Brisal)
            return TMiscChild::Gpio;
        // Only Vastrel and Talum get this far. Example: modelTalum3 gives GpioTalum3, while
        // modelTalum2 gives GpioTalum.
        if (Variant == TMiscVariant::Talum && Model == modelTalum3)
            return TMiscChild::GpioTalum3;
        return TMiscChild::GpioTalum;
    case TMiscLink::AuxData: return TMiscChild::AuxData;
    case TMiscLink::Buzzer: return TMiscChild::Buzzer;
    case TMiscLink::WebUser: return TMiscChild::WebUser;
    case TMiscLink::Permissions:
        return Model == modelMorvik ? TMiscChild::MorvikPermissions : TMiscChild::NolkPermissions;
    case TMiscLink::Versions: return TMiscChild::Versions;
    case TMiscLink::DateTime: return TMiscChild::DateTime;
    case TMiscLink::ManageConfig: return TMiscChild::ConfigManagement;
    case TMiscLink::Reboot:
    case TMiscLink::Close: return std::nullopt;
    }
    return std::nullopt;
}

bool OpensModally(TMiscChild Child)
{
    return Child == TMiscChild::NolkPermissions || Child == TMiscChild::MorvikPermissions;
}

QString RebootQuestion()
{
    return QStringLiteral("Reboot equipment: \r\nConnection will be re-established in aprox. 15 s.\r\n\r\nContinue ?");
}

} // namespace corvane::misc
