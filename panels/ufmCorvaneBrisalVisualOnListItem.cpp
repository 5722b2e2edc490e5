#include "panels/ufmCorvaneBrisalVisualOnListItem.h"

#include "panels/uPanelAreaView.h"
#include "panels/ufmCorvaneVisual01.h"
#include "ui_ufmCorvaneBrisalVisualOnListItem.h"

#include <QCloseEvent>
#include <QFrame>

TfmCorvaneBrisalVisualOnListItem::TfmCorvaneBrisalVisualOnListItem(QWidget* Owner, TfmCorvaneVisual* Panel_)
    : QWidget(Owner)
    , Panel(Panel_)
    , ui(std::make_unique<Ui::TfmCorvaneBrisalVisualOnListItem>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    if (Panel)
        Panel->HostedInListItem = true;
    QFrame* body = Panel ? Panel->MainPanel.data() : nullptr;
    if (body) {
        FormerParent = body->parentWidget();
        FormerTop = body->y();
        FormerLeft = body->x();
    }
    ui->setupUi(this);
    if (body) {
        body->setParent(ui->PanelBody);
        body->move(0, 0);
        body->show();
        resize(std::max(width(), body->width()), std::max(height(), body->height()));
    }
}

TfmCorvaneBrisalVisualOnListItem::~TfmCorvaneBrisalVisualOnListItem()
{
    // Freed without a close (its owner went first): the panel still goes back.
    GiveBack();
}

void TfmCorvaneBrisalVisualOnListItem::GiveBack()
{
    if (m_givenBack)
        return;
    m_givenBack = true;
    if (!Panel)
        return;
    Panel->HostedInListItem = false;
    QFrame* body = Panel->MainPanel.data();
    if (!body || body->parentWidget() != ui->PanelBody)
        return;
    if (FormerParent) {
        body->setParent(FormerParent);
        body->move(FormerLeft, FormerTop);
        body->show();
        // Its former parent may be the area's shelf, where a move goes untold.
        corvane::TPanelAreaView::PlacesChanged(body);
    } else {
        // Its panel area is gone: kept hidden, never a window of its own.
        body->hide();
        body->setParent(nullptr);
        body->setWindowFlags(Qt::Widget);
    }
    body->update();
}

void TfmCorvaneBrisalVisualOnListItem::closeEvent(QCloseEvent* Event)
{
    GiveBack();
    if (Panel)
        Panel->CloseChildForms(true);
    Event->accept();
    emit closed(this);
}
