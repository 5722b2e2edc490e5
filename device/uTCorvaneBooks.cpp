/*
 * Answers a contact's audio format and profile description by asking the profiles part of the
 * database on each call, so both methods need Database and its Profiles to be set.
 */
#include "device/uTCorvane.h"

#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmProfiles.h"

TAudioFormats TCorvane::ContactFormat(int IdContact) const
{
    TAudioFormats format;
    Database->Profiles->GetContactFormat(IdContact, format.format, format.display_name, format.mode, format.law,
                                         format.samplerate, format.bitrate, format.samplebits);
    return format;
}

QString TCorvane::ContactProfileDescription(int IdContact) const
{
    return Database->Profiles->GetContactProfileDescription(IdContact);
}
