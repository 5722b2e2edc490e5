#pragma once
// How many entries of the events register one received message may make: a
// message naming thousands of changes would otherwise add a row (and a screen
// line) for each. Beyond the bound the entries of that message are counted,
// and the count is recorded once, after the message.
#include <QHash>
#include <QPair>

namespace corvane {

class TMessageEvents {
public:
    static constexpr int kMaxPerMessage = 50;

    explicit TMessageEvents(int MaxPerMessage = kMaxPerMessage)
        : m_max(MaxPerMessage)
    {
    }
    enum class TAdmit { Record, Count, CountFirst };
    // An entry of a device made while its message Message was handled (0:
    // made outside any message, always recorded). CountFirst: the first one
    // counted for that message; the caller then records the count later.
    TAdmit Admit(int Device, quint64 Message);
    // The entries counted for that message, forgotten here.
    int TakeCounted(int Device, quint64 Message);

private:
    struct TCurrent {
        quint64 Message = 0;
        int Recorded = 0;
    };
    int m_max;
    QHash<int, TCurrent> m_current;                  // per device, its last message
    QHash<QPair<int, quint64>, int> m_counted;       // until taken
};

} // namespace corvane
