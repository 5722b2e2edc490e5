/*
 * Queues each line behind the ones still unwritten and writes from the oldest on, stopping at the
 * first failure.
 */
#include "storage/uEventsTextLog.h"

#include "protocol/uCorvaneBrisalConstUtils.h"

#include <exception>

bool TEventsTextLog::Append(const QString& BaseName, const QString& Line, QString* Error)
{
    m_kept.push_back({BaseName, Line});
    while (m_kept.size() > size_t(qMax(1, MaxKept))) {
        m_kept.pop_front();
        ++m_dropped;
    }
    while (!m_kept.empty()) {
        try {
            AppendLineToFile(m_kept.front().BaseName, m_kept.front().Text);
        } catch (const std::exception& e) {
            if (Error)
                *Error = QString::fromUtf8(e.what());
            return false;
        }
        // Removed only after the write returned, so a line that failed stays first and the next
        // Append tries it again.
        m_kept.pop_front();
    }
    if (m_dropped > 0)
        qWarning("%d lines of the events text file could not be kept while it took none", m_dropped);
    m_dropped = 0;
    return true;
}
