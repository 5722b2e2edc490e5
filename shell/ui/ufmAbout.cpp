#include "shell/ui/ufmAbout.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "shell/ui/uSettingsRules.h"
#include "shell/ui/uShellServices.h"
#include "storage/udmDataSettings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

using namespace corvane::settings;

namespace {
// Four link buttons side by side, 54 pixels each.
QPixmap LinksPicture()
{
    QPixmap picture(216, 40);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const char* captions[4] = {"Web", "Products", "Support", "Contact"};
    for (int i = 0; i < 4; ++i) {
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
{
    setObjectName(QStringLiteral("fmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ControlCORVANE"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("QVK ControlCORVANE"), this);
    title->setObjectName(QStringLiteral("LTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    m_version = new QLabel(GetAppVersionText(), this);
    m_version->setObjectName(QStringLiteral("LVersion"));
    m_version->setTextFormat(Qt::PlainText);
    layout->addWidget(m_version);
    auto* protocolRow = new QHBoxLayout;
    protocolRow->addWidget(new QLabel(QStringLiteral("Protocol"), this));
    m_versions = new QComboBox(this);
    m_versions->setObjectName(QStringLiteral("cbQwpVersion"));
    m_versions->addItems({QStringLiteral("QWP VERSION 1.0"), QStringLiteral("QWP VERSION 1.1")});
    protocolRow->addWidget(m_versions, 1);
    layout->addLayout(protocolRow);
    m_compatibility = new QLabel(this);
    m_compatibility->setObjectName(QStringLiteral("LCompatible"));
    m_compatibility->setTextFormat(Qt::PlainText);
    layout->addWidget(m_compatibility);
    m_links = new QLabel(this);
    m_links->setObjectName(QStringLiteral("imgLinks"));
    m_links->setPixmap(LinksPicture());
    m_links->setCursor(Qt::PointingHandCursor);
    m_links->installEventFilter(this);
    layout->addWidget(m_links);
    m_mail = new QLabel(SupportAddress(), this);
    m_mail->setObjectName(QStringLiteral("Label3"));
    m_mail->setTextFormat(Qt::PlainText);
    m_mail->setCursor(Qt::PointingHandCursor);
    m_mail->installEventFilter(this);
    layout->addWidget(m_mail);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("B1"));
    layout->addWidget(closeButton, 0, Qt::AlignRight);

    ShowVersion();
    connect(m_versions, &QComboBox::currentIndexChanged, this, &TfmAbout::cbQwpVersionChange);
    connect(closeButton, &QPushButton::clicked, this, &TfmAbout::B1Click);
}

void TfmAbout::ShowVersion()
{
    const QString version = GetQWPVersion();
    const QSignalBlocker block(m_versions);
    m_versions->setCurrentIndex(QwpVersionIndex(version));
    m_compatibility->setText(CompatibilityText(version));
}

QString TfmAbout::CompatibilityLabel() const { return m_compatibility->text(); }
QString TfmAbout::VersionLabel() const { return m_version->text(); }

void TfmAbout::cbQwpVersionChange(int Index)
{
    if (Index < 0)
        return;
    // The running links keep their version; this one is for the next start.
    SetQWPVersion(QwpVersionOfIndex(Index));
    ShowVersion();
}

void TfmAbout::B1Click() { close(); }

void TfmAbout::imgLinksMouseDown(int X) { corvane::ShellServices::OpenUrl(QUrl(MakerPages().at(LinkAt(X)))); }

void TfmAbout::Label3Click() { corvane::ShellServices::OpenUrl(QUrl(QStringLiteral("mailto:") + SupportAddress())); }

bool TfmAbout::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonPress) {
        if (Watched == m_links) {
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
    if (OnClose) {
        auto handler = std::move(OnClose);
        OnClose = nullptr;
        handler(this);
    }
}
