/*
 * Numbers incoming messages and keeps them in order of arrival. Sequence and index part ways after
 * a deletion: add three, delete index 0, and the next message gets Sequence 3 at index 2.
 */
#include "protocol/uCorvaneBrisalClassesMessage.h"

#include "protocol/uCorvaneErrors.h"

void TCorvaneMessage::Reset() { *this = TCorvaneMessage(); }

int TCorvaneMessageList::Add(std::unique_ptr<TCorvaneMessage> Message)
{
    if (!Message)
        Message = std::make_unique<TCorvaneMessage>();
    Message->Sequence = m_counter;
    // Wraps like the 32-bit counter it stands for instead of overflowing.
    m_counter = static_cast<qint32>(static_cast<quint32>(m_counter) + 1u);
    m_items.push_back(std::move(Message));
    return Count() - 1;
}

TCorvaneMessage* TCorvaneMessageList::GetItem(int Index)
{
    if (Index < 0 || Index >= Count()) {
        // A pointer kept from an earlier bad index sees its contents wiped here.
        m_outOfRange.Reset();
        return &m_outOfRange;
    }
    return m_items[static_cast<size_t>(Index)].get();
}

void TCorvaneMessageList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw ECorvaneError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    m_items.erase(m_items.begin() + Index);
}
