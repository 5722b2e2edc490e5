#pragma once
// The reference device descriptions and the reads of a "system" reply.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include "reader_test_support.h"

#include <QString>

namespace corvane::test {

inline QByteArray ReadFamilyFixture(const QString& name)
{
    return ReadFixture(QStringLiteral("families/") + name);
}

// The lists of a "system" reply, in the order the device object reads them.
inline void ReadSystemReply(TdmXMLCorvaneBrisal& reader, TCorvaneInformation& info)
{
    reader.ReadListInfo(&info.ListInfo);
    reader.ReadListContact(&info.Books.Contacts);
    reader.ReadListProfile(&info.Books.Profiles);
    reader.ReadListProvider(&info.Books.Providers);
    reader.ReadListDevice(&info.DeviceLists);
    reader.ReadListCall(&info.Calls);
    reader.ReadListConfig(&info.ConfigList);
}

} // namespace corvane::test
