#pragma once
// The capacity window of the coding profiles manager: the device's header
// (description, gauge of 10 profiles, free places) and one frame per profile
// with its gauge of 20 codings and " free of 20".
#include "protocol/uCorvaneBrisalClassesBooks.h"

#include <QDialog>
#include <QFrame>
#include <QList>

#include <memory>

namespace Ui {
class TfmProfilesInfo;
}

class QLabel;
class QProgressBar;

// One profile: name, gauge and free places. A click highlights it; with Ctrl
// held a click toggles it between white and the highlight.
class TfrProfilesOnList : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxCodings = 20;
    TfrProfilesOnList(QWidget* Parent, const TProfile& Profile);
    bool Highlighted() const { return m_highlighted; }
    QString FreeText() const;
    int Count() const { return m_count; }
    void PanelBodyClick(Qt::KeyboardModifiers Modifiers);

signals:
    void selected(TfrProfilesOnList* Frame);

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void SetHighlighted(bool Value);
    int m_count;
    bool m_highlighted = false;
};

class TfmProfilesInfo : public QDialog {
    Q_OBJECT
public:
    // Top -1: centred on the screen, else placed at Left and Top.
    TfmProfilesInfo(QWidget* Owner, int Left, int Top, const QString& TotalText, int Count,
                    const QString& DeviceName, const TProfileList& Profiles);
    ~TfmProfilesInfo() override;

    // The header and the frames again.
    void Rebuild(const QString& TotalText, int Count, const QString& DeviceName, const TProfileList& Profiles);
    int FrameCount() const { return int(m_frames.size()); }
    // None out of range.
    TfrProfilesOnList* Frame(int Index) const;

    std::unique_ptr<Ui::TfmProfilesInfo> ui;

private:
    QList<TfrProfilesOnList*> m_frames;
};
