/*
 * Edits the buzzer's ring-on-call flag and runs a press-and-hold test. The tick lives in m_ring,
 * read from the device model on load and written back by apply(), while the test changes just the
 * Test flag of the same model item and sends it. Press and release reach the test through the
 * event filter, and Closing() supplies the stop when no release arrives.
 */
#include "config/ufmBuzzer.h"

#include "ui_ufmBuzzer.h"

#include "config/ufmBuzzerMustBeRinging.h"
#include "config/uPeripheryPictures.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

TfmBuzzer::TfmBuzzer(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmBuzzer>())
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    ui->BTest->setIcon(QIcon(corvane::BellPicture(24)));
    corvane::MakeClickable(ui->ImgTICK1, [this] { ImgTICK1Click(); });
    // Press and release of any mouse button, not a click.
    ui->BTest->installEventFilter(this);
    connect(ui->BOk, &QPushButton::clicked, this, [this] {
        apply();
        close();
    });
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    LoadValues();
}

TfmBuzzer::~TfmBuzzer() = default;

TfmBuzzerMustBeRinging* TfmBuzzer::Note() const
{
    return m_note.data();
}

void TfmBuzzer::ShowTick()
{
    ui->ImgTICK1->setPixmap(corvane::TickBoxPicture(m_ring));
    ui->ImgTICK1->setProperty("ticked", m_ring);
}

void TfmBuzzer::LoadValues()
{
    // Without a device the tick keeps the value it had, false at first.
    if (Device())
        m_ring = Device()->Info().DeviceLists.Buzzers.Item.Conf.RingOnCall;
    ShowTick();
}

void TfmBuzzer::ImgTICK1Click()
{
    m_ring = !m_ring;
    ShowTick();
    ui->BOk->setEnabled(true);
}

void TfmBuzzer::apply()
{
    if (!Device())
        return;
    TBuzzersItem& item = Device()->EditInfo().DeviceLists.Buzzers.Item;
    item.Conf.RingOnCall = m_ring;
    Device()->SendBuzzerUpdate(item);
}

bool TfmBuzzer::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == ui->BTest) {
        if (Event->type() == QEvent::MouseButtonPress)
            BTestMouseDown();
        else if (Event->type() == QEvent::MouseButtonRelease)
            BTestMouseUp();
    }
    return TDeviceDialog::eventFilter(Watched, Event);
}

void TfmBuzzer::SendTest(bool On)
{
    if (!Device())
        return;
    TBuzzersItem& item = Device()->EditInfo().DeviceLists.Buzzers.Item;
    item.Conf.Test = On;
    Device()->SendBuzzerUpdate(item);
}

void TfmBuzzer::BTestMouseDown()
{
    // Taken before the send, so the note opens where the press was even if sending takes a while.
    const QPoint at = QCursor::pos();
    m_testing = true;
    SendTest(true);
    // Pressing a second mouse button while the first is held comes here again, so the earlier note
    // goes first. The QPointer turns null with its note, and deleting null does nothing.
    delete m_note.data();
    m_note = new TfmBuzzerMustBeRinging(this, at);
}

void TfmBuzzer::BTestMouseUp()
{
    m_testing = false;
    SendTest(false);
    delete m_note.data();
}

void TfmBuzzer::Closing()
{
    // Closed while TEST is held (the device went, the hub closed): the buzzer
    // would ring on until the next test.
    if (m_testing)
        BTestMouseUp();
}
