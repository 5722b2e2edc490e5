/*
 * Admits a device's first m_max entries of its current message and counts the rest until
 * TakeCounted removes them.
 */
#include "shell/uMessageEvents.h"

namespace corvane {

TMessageEvents::TAdmit TMessageEvents::Admit(int Device, quint64 Message)
{
    if (Message == 0)
        return TAdmit::Record;
    TCurrent& current = m_current[Device];
    if (current.Message != Message)
        current = {Message, 0};
    if (current.Recorded < m_max) {
        ++current.Recorded;
        return TAdmit::Record;
    }
    // With a bound of 50, entry 51 gives CountFirst and entry 52 Count.
    int& counted = m_counted[qMakePair(Device, Message)];
    return ++counted == 1 ? TAdmit::CountFirst : TAdmit::Count;
}

int TMessageEvents::TakeCounted(int Device, quint64 Message)
{
    return m_counted.take(qMakePair(Device, Message));
}

} // namespace corvane
