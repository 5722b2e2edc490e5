/*
 * Wraps a window around Calls, which holds the incoming calls, their model and the selection. Line
 * states of the subscribed fleet go through UpdateIncomingCall into Calls, and OnIncoming follows
 * when that returns true. The buttons act on Calls, whose answers and pending counts leave through
 * the window's own callbacks.
 */
#include "calls/ui/ufmCallIncomingGeneral.h"

#include "ui_ufmCallIncomingGeneral.h"
#include "protocol/ui/uViewFit.h"
#include "protocol/ui/uWindowKit.h"

#include "device/uCorvaneFleet.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

TfmCallIncomingGeneral::TfmCallIncomingGeneral(QWidget* Owner, const QString& InstallationName,
                                               const corvane::TCallsTimerFactory& Timers)
    : QWidget(Owner, Qt::Tool)
    , Calls(nullptr, Timers)
    , ui(std::make_unique<Ui::TfmCallIncomingGeneral>())
{
    ui->setupUi(this);
    ui->LInsta->setText(InstallationName);
    // The order matters: setModel gives the table a selection model of its own, which the shared
    // one then replaces. Set the other way round, the table would lose Calls.Selection.
    ui->ListCallVisual->setModel(&Calls.Model);
    ui->ListCallVisual->setSelectionModel(&Calls.Selection);
    ui->ListCallVisual->horizontalHeader()->setSectionResizeMode(TCallIncomingModel::colPicture,
                                                                 QHeaderView::ResizeToContents);
    ui->ListCallVisual->setColumnWidth(TCallIncomingModel::colDate, 140);
    ui->ListCallVisual->setColumnWidth(TCallIncomingModel::colFrom, 160);
    ui->ListCallVisual->setColumnWidth(TCallIncomingModel::colTo, 180);
    // A call's names and addresses may be longer than the design's widths:
    // the window grows so that the device called stays in sight.
    corvane::KeepColumnsFitted(ui->ListCallVisual)->WidenWindow = true;
    corvane::WidenWindowToColumns(ui->ListCallVisual);

    // The callbacks are looked up when a call arrives, so they may be assigned after construction
    // or left empty.
    Calls.OnAnswer = [this](int Id, int Channel, int Answer) {
        if (OnAnswer)
            OnAnswer(Id, Channel, Answer);
    };
    Calls.OnPendingCalls = [this](int Count) {
        if (OnPendingCalls)
            OnPendingCalls(Count);
    };
    Calls.IsWindowVisible = [this] { return isVisible(); };
    Calls.CloseWindow = [this] { close(); };
    connect(&Calls, &TCallIncomingList::ButtonsChanged, this, [this](bool Enabled) {
        ui->BAccept->setEnabled(Enabled);
        ui->BReject->setEnabled(Enabled);
    });
    // The accept button sends answer 0 and the reject button 1; Calls works out which call is
    // selected.
    connect(ui->BAccept, &QPushButton::clicked, this, [this] { Calls.AnswerSelected(0); });
    connect(ui->BReject, &QPushButton::clicked, this, [this] { Calls.AnswerSelected(1); });
    connect(ui->BCancel, &QPushButton::clicked, this, [this] { Calls.CloseClicked(); });
    corvane::CloseOnEscape(this, ui->BCancel);
}

TfmCallIncomingGeneral::~TfmCallIncomingGeneral()
{
    // Calls is destroyed after this body, when the window is already partly gone, so its ways back
    // into the window are cut here.
    Calls.CloseWindow = nullptr;
    Calls.IsWindowVisible = nullptr;
}

bool TfmCallIncomingGeneral::UpdateIncomingCall(TCorvane* Device, int Channel, const QString& StateText)
{
    return Calls.UpdateIncomingCall(Device, Channel, StateText);
}

void TfmCallIncomingGeneral::Subscribe(corvane::TCorvaneFleet* Fleet)
{
    // Dropping the old connections first keeps a second Subscribe with the same fleet from
    // delivering each line state twice. A fleet already destroyed reads as null and needs no
    // disconnect; passing null just stops the listening.
    if (m_fleet)
        disconnect(m_fleet, nullptr, this, nullptr);
    m_fleet = Fleet;
    if (!Fleet)
        return;
    connect(Fleet, &corvane::TCorvaneFleet::channelLineStatus, this,
            [this](TCorvane* d, int channel, const QString& text) {
                // The update stands first in the condition, so the list follows the line states
                // even while OnIncoming is empty.
                if (UpdateIncomingCall(d, channel, text) && OnIncoming)
                    OnIncoming();
            });
}

void TfmCallIncomingGeneral::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window; the list lives on.
    Calls.WindowClosed();
    QWidget::closeEvent(event);
}

void TfmCallIncomingGeneral::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised main window hides its tool windows too; that is no hiding of this one.
    if (!event->spontaneous() && OnHidden)
        OnHidden(this);
}

void TfmCallIncomingGeneral::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_centred)
        return;
    // Only the first showing centres the window; after that it reappears where the user left it.
    m_centred = true;
    corvane::CentreOnOwnerScreen(this, parentWidget());
}
