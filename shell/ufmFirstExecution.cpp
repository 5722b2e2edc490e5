/*
 * BNewClick takes a typed name through its checks before anything is written, then makes the file,
 * the list entry and the last-opened mark, in that order. A refused name or an exception leaves
 * the dialog open, while a name already in the list closes it as rejected. In the demo version, a
 * timer started by showEvent also blinks a panel for a moment.
 */
#include "shell/ufmFirstExecution.h"

#include "device/ui/uMessageService.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uProgramPaths.h"
#include "storage/udmADOConnection.h"
#include "storage/udmADOProjects.h"
#include "storage/udmDataSettings.h"
#include "ui_ufmFirstExecution.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <exception>

namespace corvane {

bool IsUsableInstallationName(const QString& Name)
{
    // The storage's rule covers the empty name, separators, control characters and a leading dot.
    return InstallationNameError(Name).isEmpty();
}

} // namespace corvane

using namespace corvane;

TfmFirstExecution::TfmFirstExecution(TdmADOProjects* Projects, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::TfmFirstExecution>())
    , FProjects(Projects)
{
    ui->setupUi(this);
    setModal(true);
    ui->LVersion->setText(GetAppVersionText());
    const bool demo = GetDemoVersion();
    ui->PanelDemo->setVisible(demo);
    ui->Shape1->setVisible(demo);
    TimerShake = new QTimer(this);
    TimerShake->setInterval(250);
    connect(TimerShake, &QTimer::timeout, this, &TfmFirstExecution::TimerShakeTimer);
    connect(ui->BNew, &QPushButton::clicked, this, &TfmFirstExecution::BNewClick);
    connect(ui->BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfmFirstExecution::~TfmFirstExecution() = default;

void TfmFirstExecution::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A tick count above 0 means the blinking has already run, so showing the dialog again does
    // not repeat it.
    if (GetDemoVersion() && !TimerShake->isActive() && FShakeTicks == 0)
        TimerShake->start();
}

void TfmFirstExecution::TimerShakeTimer()
{
    // Ticks 1 to 4 hide and show the panel in turn; the fifth, 1250 ms after the start, stops the
    // timer and leaves the panel visible.
    ++FShakeTicks;
    if (FShakeTicks >= 5) {
        TimerShake->stop();
        ui->PanelDemo->setVisible(true);
        return;
    }
    ui->PanelDemo->setVisible(!ui->PanelDemo->isVisible());
}

void TfmFirstExecution::BNewClick()
{
    const QString name = ui->e1->text();
    try {
        // Without a name the program would end unasked: say what is missing and wait.
        if (name.trimmed().isEmpty()) {
            MessageService::Warn(this, QStringLiteral("Insert an identifying description for the installation."));
            ui->e1->setFocus();
            return;
        }
        // Checked before the naming rule: a known installation needs no new file or entry, and
        // Created stays false.
        if (FProjects->ProjectExists(name)) {
            reject();
            return;
        }
        if (!IsUsableInstallationName(name)) {
            const QString reason = InstallationNameError(name);
            MessageService::Warn(this, !reason.isEmpty()
                                           ? reason
                                           : QStringLiteral("The description cannot be used as an installation name."
                                                            "\r\nUse no '/', '\\' or control characters, and no "
                                                            "leading '.'."));
            return;
        }
        const QString file = TdmADOConnection::InstallationFilePath(name);
        // A file left with that name is taken as the installation, never replaced.
        if (!QFileInfo::exists(file))
            QFile::copy(ProgramSubPath(QStringLiteral("data/CorvaneBrisal.mdb")), file);
        FProjects->AddProject(name);
        // The id is looked up by name, so the entry has to be added first.
        FProjects->SetLastOpenProject(FProjects->GetProjectId(name));
        // Set after the last storage call, so an exception in any of them leaves it false.
        Created = true;
        accept();
    } catch (const std::exception&) {
        // The dialog stays open for another try, which takes a file already copied as it is.
        MessageService::Warn(this,
                       QStringLiteral("Please, check directories and files necessaries\r\nfor the application.\r\n"
                                      "Contact with technical suport."));
    }
}
