#include "shell/ui/ufmInstallationChangeName.h"

#include "device/ui/uMessageService.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace corvane;

TfmInstallationChangeName::TfmInstallationChangeName(const QString& CurrentName, QWidget* Parent)
    : QDialog(Parent, Qt::Tool)
{
    setObjectName(QStringLiteral("fmInstallationChangeName"));
    setWindowTitle(QStringLiteral("ControlCORVANE"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* warning = new QLabel(QStringLiteral("Warning :"), this);
    auto* info = new QLabel(QStringLiteral("To apply changes the \r\napplication needs to close.\r\n "), this);
    info->setObjectName(QStringLiteral("LProjectName"));
    auto* nameLabel = new QLabel(QStringLiteral("Intallation name:"), this);
    Ee1 = new QLineEdit(CurrentName, this);
    Ee1->setObjectName(QStringLiteral("Ee1"));
    for (QLabel* label : {warning, info, nameLabel}) {
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    layout->addWidget(Ee1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BNew = new QPushButton(QStringLiteral("OK"), this);
    BNew->setObjectName(QStringLiteral("BNew"));
    BNew->setEnabled(false);
    BCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    for (QPushButton* b : {BNew, BCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(Ee1, &QLineEdit::textEdited, this, [this] { BNew->setEnabled(true); });
    connect(Ee1, &QLineEdit::returnPressed, this, &TfmInstallationChangeName::BNewClick);
    connect(BNew, &QPushButton::clicked, this, &TfmInstallationChangeName::BNewClick);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::close);
}

void TfmInstallationChangeName::BNewClick()
{
    if (!MessageService::AskOkCancel(this, QStringLiteral("Application will close automatically.\r\nDo you want to continue ?")))
        return;
    const QString name = Ee1->text();
    if (name.isEmpty())
        return;
    close();
    if (OnNameChanged)
        OnNameChanged(name);
}

void TfmInstallationChangeName::closeEvent(QCloseEvent* Event)
{
    QDialog::closeEvent(Event);
    if (Event->isAccepted() && OnClose)
        OnClose(this);
}
