#pragma once
// The destination frames of the call dialog: a call of the register, a
// contact, a channel of another installed device. A click anywhere on a frame
// raises its event and then marks the frame.
#include "calls/ufmCallOnChannelRules.h"

#include <QFrame>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <vector>

class QLabel;

namespace corvane {

// The direction pictures of the register (drawn, 16 x 16) and the tick of the replicas list.
QPixmap DrawCallDirectionPicture(bool Incoming);
QPixmap DrawTickPicture();

class TfrCallFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr int SelectedColor = 16438987; // light blue, red in the low byte

    explicit TfrCallFrame(QWidget* Parent = nullptr);
    void ResetColor();
    bool IsMarked() const { return m_marked; }
    // What a click does: the frame's event, then the mark.
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
    virtual void RaiseSelected() = 0;
    QLabel* AddLabel(const char* Name, const QString& Text, int Row, int Column, bool Bold = false);

private:
    void SetBodyColor(const QColor& Color);
    bool m_marked = false;
};

class TfrRegisteredCall : public TfrCallFrame {
    Q_OBJECT
public:
    explicit TfrRegisteredCall(const TRegisteredCallView& Call, QWidget* Parent = nullptr);
    std::function<void(const QString& Text)> OnDestinationSelected;
    QString RemoteParty() const;

protected:
    void RaiseSelected() override;

private:
    QLabel* m_remoteParty = nullptr;
};

class TfrContactCall : public TfrCallFrame {
    Q_OBJECT
public:
    explicit TfrContactCall(const TContact& Contact, QWidget* Parent = nullptr);
    std::function<void(const TContact& Contact)> OnContactSelected;
    const TContact& Contact() const { return m_contact; }

protected:
    void RaiseSelected() override;

private:
    TContact m_contact;
};

class TfrEquipmentCall : public TfrCallFrame {
    Q_OBJECT
public:
    explicit TfrEquipmentCall(const TEquipmentCallView& Destination, QWidget* Parent = nullptr);
    std::function<void(const QString& Text)> OnDestinationSelected;
    QString DestinationText() const;
    const TEquipmentCallView& Destination() const { return m_destination; }

protected:
    void RaiseSelected() override;

private:
    TEquipmentCallView m_destination;
    QLabel* m_uri = nullptr;
};

// The frames of one page; clearing frees them (deferred: a frame may be inside its own click).
template <class TFrame>
class TFrameList {
public:
    ~TFrameList() { Clear(); }
    TFrame* Add(TFrame* Frame)
    {
        m_frames.emplace_back(Frame);
        return Frame;
    }
    void Clear()
    {
        for (const QPointer<TFrame>& frame : m_frames) {
            if (frame) {
                frame->hide();
                frame->deleteLater();
            }
        }
        m_frames.clear();
    }
    void SetVisible(bool Visible)
    {
        for (const QPointer<TFrame>& frame : m_frames) {
            if (frame)
                frame->setVisible(Visible);
        }
    }
    void ResetColors()
    {
        for (const QPointer<TFrame>& frame : m_frames) {
            if (frame)
                frame->ResetColor();
        }
    }
    int Count() const { return int(m_frames.size()); }
    TFrame* Item(int Index) const
    {
        return Index >= 0 && Index < Count() ? m_frames[size_t(Index)].data() : nullptr;
    }

private:
    std::vector<QPointer<TFrame>> m_frames;
};

using TfrRegisteredCallList = TFrameList<TfrRegisteredCall>;
using TfrContactCallList = TFrameList<TfrContactCall>;
using TfrEquipmentCallList = TFrameList<TfrEquipmentCall>;

} // namespace corvane
