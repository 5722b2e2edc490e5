/*
 * The holder works through the TCallErrorView functions, while the window keeps the rows, the
 * device and the owner's link itself.
 */
#pragma once
// One call-error pop-up: the errors of one device, the newest first.
#include "calls/uCallErrorInfoList.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfmCallErrorInfo;
}

class TfmCallErrorInfo : public QWidget, public TCallErrorView {
    Q_OBJECT
public:
    TfmCallErrorInfo(QWidget* Owner, int Number, TCorvane* Device, const QString& Description);
    ~TfmCallErrorInfo() override;

    void InsertRow(const QString& Channel, const QString& Error) override;
    void MoveTo(const QPoint& Position) override;
    void MoveOverOwner() override;
    QPoint Position() const override;
    void ShowView() override;
    void FreeView(bool Deferred) override;
    QWidget* Window() override { return this; }

    const int Number;
    // Turns null when the device is destroyed, so it needs a check before each use.
    QPointer<TCorvane> Device;
    TCallErrorRows Rows;
    std::unique_ptr<Ui::TfmCallErrorInfo> ui;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    // Set by MoveOverOwner and used up by the next showEvent; a window already on screen does not
    // move until shown again.
    bool m_centreOnShow = false;
};
