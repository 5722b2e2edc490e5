/*
 * Shows one device's call errors in a parentless tool window whose table displays Rows, a model
 * held by the window itself. The holder places it with MoveTo or MoveOverOwner, brings it up with
 * ShowView and ends it with FreeView. A mouse release on LCallAll leaves through OnCloseAll.
 */
#include "calls/ui/ufmCallErrorInfo.h"

#include "device/uTCorvane.h"

#include "ui_ufmCallErrorInfo.h"
#include "protocol/ui/uWindowKit.h"
#include "protocol/ui/uViewFit.h"

#include <QCloseEvent>
#include <QHeaderView>

#include <utility>

TfmCallErrorInfo::TfmCallErrorInfo(QWidget* Owner, int Number, TCorvane* Device, const QString& Description)
    // The list owns the pop-up; a parent would free it behind the list's back.
    : QWidget(nullptr, Qt::Tool)
    , Number(Number)
    , m_owner(Owner)
    , Device(Device)
    , ui(std::make_unique<Ui::TfmCallErrorInfo>())
{
    ui->setupUi(this);
    ui->LCorvane->setText(Description);
    ui->ListView1->setModel(&Rows);
    ui->ListView1->horizontalHeader()->setSectionResizeMode(TCallErrorRows::colPicture, QHeaderView::ResizeToContents);
    ui->ListView1->setColumnWidth(TCallErrorRows::colChannel, 100);
    ui->LCallAll->installEventFilter(this);
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    corvane::CloseOnEscape(this, ui->BCancel);
}

TfmCallErrorInfo::~TfmCallErrorInfo()
{
    // The table is a child widget and outlives Rows, which goes with the members, so it lets go of
    // the model first.
    ui->ListView1->setModel(nullptr);
}

void TfmCallErrorInfo::InsertRow(const QString& Channel, const QString& Error)
{
    Rows.InsertTop(Channel, Error);
}

void TfmCallErrorInfo::MoveTo(const QPoint& Position)
{
    corvane::PlaceOnScreenAt(this, Position, Position);
}

void TfmCallErrorInfo::MoveOverOwner()
{
    // At its first showing, when its frame counts in the centring.
    m_centreOnShow = true;
}

void TfmCallErrorInfo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The request is read and cleared in one step, so a later showing leaves the window where the
    // user moved it.
    if (std::exchange(m_centreOnShow, false))
        corvane::CentreOnOwnerScreen(this, m_owner);
}

QPoint TfmCallErrorInfo::Position() const
{
    return pos();
}

void TfmCallErrorInfo::ShowView()
{
    // No parent: held above its owner's window by the window system's link alone.
    corvane::KeepAboveOpener(this, m_owner);
    show();
}

void TfmCallErrorInfo::FreeView(bool Deferred)
{
    // The deferred way suits a call from inside one of this window's own handlers: it vanishes at
    // once and is freed by the event loop. The direct way destroys the object here, so nothing may
    // use it afterwards.
    if (Deferred) {
        hide();
        deleteLater();
    } else {
        delete this;
    }
}


bool TfmCallErrorInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->LCallAll && event->type() == QEvent::MouseButtonRelease) {
        if (OnCloseAll)
            OnCloseAll();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
