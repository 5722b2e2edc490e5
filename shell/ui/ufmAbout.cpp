/*
 * Fills the dialog from the settings and sends clicks on two plain labels out as URLs. The labels
 * have no clicked signal, so the dialog filters their events and calls the matching handler.
 * Choosing a protocol version stores it and then goes through ShowVersion again, which keeps the
 * list and the compatibility text in step.
 */
#include "shell/ui/ufmAbout.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "shell/ui/uSettingsRules.h"
#include "shell/ui/uShellServices.h"
#include "storage/udmDataSettings.h"
#include "ui_ufmAbout.h"
#include "protocol/ui/uWindowKit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

using namespace corvane::settings;

namespace {
// Four link buttons side by side, 54 pixels each.
QPixmap LinksPicture()
{
    QPixmap picture = corvane::ScreenPixmap(QSize(216, 40), corvane::ScreenRatio(), Qt::white);
    QPainter painter(&picture);
    const char* captions[4] = {"Web", "Products", "Support", "Contact"};
    for (int i = 0; i < 4; ++i) {
        // Slot i starts at i * 54, and the box leaves 2 pixels free on both sides: for i = 2 the
        // slot covers x 108 to 161 and the box 110 to 159.
        const QRect box(i * 54 + 2, 2, 50, 36);
        painter.setBrush(QColor(40, 80, 140));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPointSize(7);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, QString::fromLatin1(captions[i]));
    }
    return picture;
}
} // namespace

TfmAbout::TfmAbout(QWidget* Owner)
    : QDialog(Owner)
    , ui(std::make_unique<Ui::TfmAbout>())
{
    ui->setupUi(this);
    // Closing deletes the dialog, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    m_versions = ui->cbQwpVersion;
    m_compatibility = ui->LCompatible;
    m_version = ui->LVersion;
    m_links = ui->imgLinks;
    m_mail = ui->Label3;
    m_version->setText(GetAppVersionText());
    m_links->setPixmap(LinksPicture());
    m_links->installEventFilter(this);
    m_mail->setText(SupportAddress());
    m_mail->installEventFilter(this);

    ShowVersion();
    connect(m_versions, &QComboBox::currentIndexChanged, this, &TfmAbout::cbQwpVersionChange);
    connect(ui->B1, &QPushButton::clicked, this, &TfmAbout::B1Click);
}

TfmAbout::~TfmAbout() = default;

void TfmAbout::ShowVersion()
{
    const QString version = GetQWPVersion();
    // Without the blocker, setting the index would emit currentIndexChanged, and
    // cbQwpVersionChange would write the setting again.
    const QSignalBlocker block(m_versions);
    m_versions->setCurrentIndex(QwpVersionIndex(version));
    m_compatibility->setText(CompatibilityText(version));
}

QString TfmAbout::CompatibilityLabel() const { return m_compatibility->text(); }
QString TfmAbout::VersionLabel() const { return m_version->text(); }

void TfmAbout::cbQwpVersionChange(int Index)
{
    // The combo box reports -1 when it has no current entry.
    if (Index < 0)
        return;
    // The running links keep their version; this one is for the next start.
    SetQWPVersion(QwpVersionOfIndex(Index));
    ShowVersion();
}

void TfmAbout::B1Click() { close(); }

// The result of LinkAt indexes MakerPages() directly, so both must follow the order and the
// 54-pixel width of the drawn captions.
void TfmAbout::imgLinksMouseDown(int X) { corvane::ShellServices::OpenUrl(QUrl(MakerPages().at(LinkAt(X)))); }

void TfmAbout::Label3Click() { corvane::ShellServices::OpenUrl(QUrl(QStringLiteral("mailto:") + SupportAddress())); }

bool TfmAbout::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonPress) {
        if (Watched == m_links) {
            // position() is relative to the label that was pressed.
            imgLinksMouseDown(static_cast<QMouseEvent*>(Event)->position().toPoint().x());
            return true;
        }
        if (Watched == m_mail) {
            Label3Click();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfmAbout::closeEvent(QCloseEvent* Event)
{
    Event->accept();
}
