/*
 * Turns the updateRejected signals of one fleet into rows of a list. The window's own close button
 * merely hides it, so entries and numbering last until they are cleared.
 */
#include "shell/ui/ufmERRORLog.h"
#include "protocol/ui/uWindowKit.h"

#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "protocol/uXmlMask.h"
#include "shell/ui/uLogDeviceTree.h"
#include "storage/udmRegEvents.h"
#include "ui_ufmERRORLog.h"

#include <QPushButton>
#include <QTreeWidget>

TfmERRORLog::TfmERRORLog(QWidget* Owner)
    : QWidget(Owner, corvane::kOverOpenerWindow)
    , ui(std::make_unique<Ui::TfmERRORLog>())
{
    ui->setupUi(this);
    corvane::CentreOverOwnerOnFirstShow(this);
    m_list = ui->ListView1;
    connect(ui->B1, &QPushButton::clicked, this, &TfmERRORLog::B1Click);
    connect(ui->B2, &QPushButton::clicked, this, &TfmERRORLog::B2Click);
}

TfmERRORLog::~TfmERRORLog() = default;

void TfmERRORLog::AddError(const TCorvane* Device, int ChangeId, const QString& ErrorText)
{
    if (!Device)
        return;
    // The entry takes the counter before it is raised, so the first one after a clear is number 0.
    // Passwords in the XML are masked before the text reaches the list.
    auto* item = new QTreeWidgetItem({QString::number(m_counter), QString::number(ChangeId),
                                      TdmRegEvents::GetChangeText(ChangeId),
                                      corvane::logmode::DescriptionAndAddress(*Device),
                                      corvane::MaskXmlPasswords(ErrorText)});
    m_list->insertTopLevelItem(0, item);
    show();
    ++m_counter;
}

void TfmERRORLog::B1Click()
{
    m_list->clear();
    m_counter = 0;
}

void TfmERRORLog::B2Click() { hide(); }

void TfmERRORLog::AttachFleet(corvane::TCorvaneFleet* Fleet)
{
    // Dropping the old connection first keeps a fleet that is attached twice from listing each
    // refusal twice. The QPointer is null once the fleet is gone.
    if (m_fleet)
        disconnect(m_fleet, nullptr, this, nullptr);
    m_fleet = Fleet;
    if (Fleet)
        connect(Fleet, &corvane::TCorvaneFleet::updateRejected, this,
                [this](TCorvane* d, int changeId, const QString& text) { AddError(d, changeId, text); });
}
