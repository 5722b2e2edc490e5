/*
 * Takes a new name for the installation, asks for confirmation and hands the name to
 * OnNameChanged; an empty name is not passed on.
 */
#include "shell/ui/ufmInstallationChangeName.h"

#include "device/ui/uMessageService.h"
#include "ui_ufmInstallationChangeName.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace corvane;

TfmInstallationChangeName::TfmInstallationChangeName(const QString& CurrentName, QWidget* Parent)
    : QDialog(Parent, Qt::Tool)
    , ui(std::make_unique<Ui::TfmInstallationChangeName>())
{
    ui->setupUi(this);
    // The dialog deletes itself after closing, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    Ee1 = ui->Ee1;
    BNew = ui->BNew;
    BCancel = ui->BCancel;
    Ee1->setText(CurrentName);
    // textEdited reports typing only, so the setText above does not enable BNew.
    connect(Ee1, &QLineEdit::textEdited, this, [this] { BNew->setEnabled(true); });
    connect(Ee1, &QLineEdit::returnPressed, this, &TfmInstallationChangeName::BNewClick);
    connect(BNew, &QPushButton::clicked, this, &TfmInstallationChangeName::BNewClick);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::close);
}

TfmInstallationChangeName::~TfmInstallationChangeName() = default;

void TfmInstallationChangeName::BNewClick()
{
    if (!MessageService::AskOkCancel(this, QStringLiteral("Application will close automatically.\r\nDo you want to continue ?")))
        return;
    const QString name = Ee1->text();
    if (name.isEmpty())
        return;
    // WA_DeleteOnClose deletes through the event loop, so the object and its callback still exist
    // for the call below.
    close();
    if (OnNameChanged)
        OnNameChanged(name);
}

void TfmInstallationChangeName::closeEvent(QCloseEvent* Event)
{
    QDialog::closeEvent(Event);
}
