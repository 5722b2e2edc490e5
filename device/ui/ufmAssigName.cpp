/*
 * Asks for a description and closes as accepted only when it is neither empty nor taken; the
 * caller then reads it from Description. The button and Enter both end in B1Click, and a refusal
 * leaves the prompt open with the typed text.
 */
#include "device/ui/ufmAssigName.h"

#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "ui_ufmAssigName.h"

TfmAssigName::TfmAssigName(QWidget* Owner, int Port, const QString& Host, const QString& ProposedName,
                           std::function<bool(const QString&)> DescriptionTaken)
    : QDialog(Owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TfmAssigName>()), m_descriptionTaken(std::move(DescriptionTaken))
{
    ui->setupUi(this);
    ui->LIP->setText(Host + QStringLiteral(" : ") + QString::number(Port));
    ui->EDesc->setText(ProposedName);
    ui->EDesc->selectAll();
    connect(ui->B1, &QPushButton::clicked, this, &TfmAssigName::B1Click);
    connect(ui->EDesc, &QLineEdit::returnPressed, this, &TfmAssigName::B1Click);
    setWindowModality(Qt::ApplicationModal);
    // Asked over the search or the import: closed, it gives the focus back there.
    corvane::GiveFocusBackOnClose(this, Owner);
}

// Defaulted here and not in the header, where Ui::TfmAssigName is incomplete and unique_ptr could
// not delete it.
TfmAssigName::~TfmAssigName() = default;

QString TfmAssigName::Description() const { return ui->EDesc->text(); }

void TfmAssigName::B1Click()
{
    const QString description = Description();
    if (description.isEmpty())
        return;
    // Stays false when no DescriptionTaken was given: any description that is not empty then
    // counts as free.
    bool taken = false;
    // Not checked (the installation failing): the prompt stays for another try.
    if (!corvane::Reported(this, QStringLiteral("Checking the description %1").arg(description),
                           [&] { taken = m_descriptionTaken && m_descriptionTaken(description); }))
        return;
    if (taken) {
        // Runs a loop of its own, so nothing of this window is touched after it.
        corvane::MessageService::Inform(this, QStringLiteral("Existing Corvane Brisal with inserted Description"));
        return;
    }
    accept();
}
