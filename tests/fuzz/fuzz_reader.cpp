// libFuzzer target of the XML reader: any bytes as a reply and as a
// notification, then every reading the frame offers on what was loaded.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uProgramPaths.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A program folder without "log": parse-error files are attempted and fail quietly.
    corvane::SetProgramFilePath(QDir::tempPath() + QStringLiteral("/corvane-fuzz-nolog/ControlCorvane"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        TdmXMLCorvaneBrisal reader;
        int id = -1;
        if (reader.LoadReply(body, id)) {
            int changeId = 0;
            reader.GetUpdateResult(changeId);
            reader.GetUpdateError();
            reader.GetElementAttr(QStringLiteral("list"), QStringLiteral("name"));
        }
    }
    {
        TdmXMLCorvaneBrisal reader;
        reader.LoadNotification(body);
    }
    return 0;
}
