#pragma once
// One received QWP message and the queue of them that a device link keeps.
#include "protocol/uCorvaneBrisalConstQwp.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TCorvaneMessage {
public:
    TCorvaneMessage() = default;
    // Back to the values of a new message.
    void Reset();

    TQwpMessageKind Kind = qmkNone;
    QString MessageId;               // as GetQwpMessageId gives it
    TQwpContentKind ContentKind = qckNone;
    qint32 ContentLength = -1;
    QString Body;                    // the body as text (UTF-8 when valid, else Latin-1)
    QByteArray BodyBytes;            // the body as received
    qint32 Sequence = -1;            // stamped by TCorvaneMessageList::Add
};

// Owns its messages. The sequence counter starts at 0 and is never reset.
class TCorvaneMessageList {
public:
    TCorvaneMessageList() = default;
    TCorvaneMessageList(const TCorvaneMessageList&) = delete;
    TCorvaneMessageList& operator=(const TCorvaneMessageList&) = delete;

    // Stamps Sequence with the counter, counts on, appends; returns the index.
    int Add(std::unique_ptr<TCorvaneMessage> Message);
    // The message at Index; out of range, a message with the default values
    // that the list keeps aside (reset on every such call), never null.
    TCorvaneMessage* GetItem(int Index);
    // Frees the message at Index; out of range raises ECorvaneError.
    void Delete(int Index);
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TCorvaneMessage>> m_items;
    qint32 m_counter = 0;
    TCorvaneMessage m_outOfRange;
};
