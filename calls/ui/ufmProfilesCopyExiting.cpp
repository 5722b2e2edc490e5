/*
 * Asks what to do with a profile whose name the target already has and keeps the answer for the
 * opener to read. The three panels act as buttons through one event filter: hovering draws a
 * border, and a left click released inside a panel stores its choice and accepts. Cancel rejects
 * without touching the stored choice.
 */
#include "calls/ui/ufmProfilesCopyExiting.h"

#include "ui_ufmProfilesCopyExiting.h"

#include <QEvent>
#include <QMouseEvent>

TfmProfilesCopyExiting::TfmProfilesCopyExiting(QWidget* Owner, const QString& TargetProfileName,
                                               const QString& TargetDevice, const QString& SourceProfileName,
                                               const QString& SourceDevice)
    : QDialog(Owner)
    , ui(std::make_unique<Ui::TfmProfilesCopyExiting>())
{
    ui->setupUi(this);
    ui->LDestinationProfile->setText(TargetProfileName);
    ui->LDestinationDevice->setText(TargetDevice);
    ui->LSourceProfile->setText(SourceProfileName);
    ui->LSourceDevice->setText(SourceDevice);
    // Plain frames have no clicked signal, so the dialog watches their events itself.
    for (QFrame* panel : {ui->PanelDestination, ui->PanelBoth, ui->PanelSource})
        panel->installEventFilter(this);
    connect(ui->B5, &QPushButton::clicked, this, &TfmProfilesCopyExiting::B5Click);
}

TfmProfilesCopyExiting::~TfmProfilesCopyExiting() = default;

void TfmProfilesCopyExiting::Choose(int Choice)
{
    // Stored before accept(), because handlers of finished read Choice() while accept() is still
    // running.
    m_choice = Choice;
    accept();
}

void TfmProfilesCopyExiting::B5Click() { reject(); }
void TfmProfilesCopyExiting::PanelSourceClick() { Choose(ChoiceReplace); }
void TfmProfilesCopyExiting::PanelDestinationClick() { Choose(ChoiceSkip); }
void TfmProfilesCopyExiting::PanelBothClick() { Choose(ChoiceKeepBoth); }

bool TfmProfilesCopyExiting::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* panel = qobject_cast<QFrame*>(Watched);
    if (!panel)
        return QDialog::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Enter:
        // The panel under the mouse gets a flat border, the others none.
        for (QFrame* p : {ui->PanelDestination, ui->PanelBoth, ui->PanelSource})
            p->setFrameShape(p == panel ? QFrame::Box : QFrame::NoFrame);
        break;
    case QEvent::Leave:
        panel->setFrameShape(QFrame::NoFrame);
        break;
    case QEvent::MouseButtonPress:
        // Taken, so that the release comes to this panel.
        return static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease:
        // The pressed panel also gets the release when the mouse has left it; the rectangle test
        // lets the user drag out to call the click off.
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton
            && panel->rect().contains(static_cast<QMouseEvent*>(Event)->position().toPoint())) {
            if (panel == ui->PanelDestination)
                PanelDestinationClick();
            else if (panel == ui->PanelBoth)
                PanelBothClick();
            else
                PanelSourceClick();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(Watched, Event);
}
