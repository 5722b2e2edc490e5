/*
 * Asks the user to confirm network changes, and gives the network dialogs a base that runs this
 * question and restricts typing in chosen edits. Confirm opens the box and returns at once; the
 * buttons only record the answer and close it, and the handler of its finished signal decides
 * whether the callback runs. Confirm and Closing share m_confirm: the first uses it to refuse a
 * second question, the second to shut an open one without an answer.
 */
#include "config/ufmEthernetConfigConfirm.h"

#include "ui_ufmEthernetConfigConfirm.h"

#include "config/uNetworkPictures.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"

#include <QKeyEvent>
#include <QLineEdit>

TfmEthernetConfigConfirm::TfmEthernetConfigConfirm(QWidget* Owner)
    : QDialog(Owner, corvane::TDeviceDialog::ToolFlags)
    , ui(std::make_unique<Ui::TfmEthernetConfigConfirm>())
{
    ui->setupUi(this);
    // The box deletes itself once closed, which is why the dialog refers to it through QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    ui->ImgWarning->setPixmap(corvane::WarningPicture());
    connect(ui->BOk, &QPushButton::clicked, this, &TfmEthernetConfigConfirm::BOkClick);
    connect(ui->BCancel, &QPushButton::clicked, this, &TfmEthernetConfigConfirm::BCancelClick);
}

TfmEthernetConfigConfirm::~TfmEthernetConfigConfirm() = default;

void TfmEthernetConfigConfirm::BOkClick()
{
    // Must be set before close(), because closing emits finished and the handler in Confirm reads
    // the flag there.
    Confirmed = true;
    close();
}

void TfmEthernetConfigConfirm::BCancelClick()
{
    close();
}

namespace corvane {

TNetworkDialog::TNetworkDialog(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
{
}

void TNetworkDialog::Confirm(const QString& Warning, bool RebootNote, std::function<void()> Yes)
{
    if (m_confirm)
        return; // one question at a time
    auto* confirm = new TfmEthernetConfigConfirm(this);
    m_confirm = confirm;
    if (!Warning.isEmpty())
        confirm->ui->Label1->setText(QString(Warning).remove(QLatin1Char('\r')));
    confirm->ui->LReboot->setVisible(RebootNote);
    corvane::GiveFocusBackOnClose(confirm, this);
    QPointer<TfmEthernetConfigConfirm> asked(confirm);
    // Passing this as context drops the connection when the dialog is destroyed, so the captured
    // this cannot outlive it.
    connect(confirm, &QDialog::finished, this, [this, asked, Yes = std::move(Yes)] {
        // Read once, whatever closed it; the dialog or its device may be going.
        const bool confirmed = asked && asked->Confirmed;
        if (confirmed && !IsClosing() && Device() && Yes)
            Yes();
    });
    confirm->open();
}

void TNetworkDialog::FilterKeys(QLineEdit* Edit, bool (*Accepted)(const QString&))
{
    m_filters.insert(Edit, Accepted);
    Edit->installEventFilter(this);
    // What the keys cannot type is not pasted or dropped either.
    Edit->setContextMenuPolicy(Qt::NoContextMenu);
    Edit->setAcceptDrops(false);
}

bool TNetworkDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        const auto filter = m_filters.constFind(Watched);
        if (filter != m_filters.constEnd()) {
            auto* key = static_cast<QKeyEvent*>(Event);
            QString text = key->text();
            // Keys that edit without a character of their own keep working.
            if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab
                || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_Escape)
                text.clear();
            // Keys without text, such as the arrows, and those cleared above arrive here as an
            // empty string. An Accepted function must therefore pass empty text, or Backspace and
            // Tab would stop working in that edit.
            if (!(*filter)(text))
                return true; // dropped silently
        }
    }
    return TDeviceDialog::eventFilter(Watched, Event);
}

void TNetworkDialog::Closing()
{
    if (m_confirm) {
        // Disconnected first so that closing the box does not run the finished handler on a dialog
        // that is itself closing.
        m_confirm->disconnect(this);
        m_confirm->close();
    }
}

} // namespace corvane
