#include "shell/ui/ufmERRORLog.h"

#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "protocol/uXmlMask.h"
#include "shell/ui/uLogDeviceTree.h"
#include "storage/udmRegEvents.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmERRORLog::TfmERRORLog(QWidget* Owner)
    : QWidget(Owner, Qt::Window)
{
    setObjectName(QStringLiteral("fmERRORLog"));
    setWindowTitle(QStringLiteral("ControlCORVANE"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Num"), QStringLiteral("Error Id"), QStringLiteral("Error"),
                             QStringLiteral("Equipment"), QStringLiteral("Desc")});
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("B1"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("B2"));
    buttons->addStretch(1);
    buttons->addWidget(clear);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(clear, &QPushButton::clicked, this, &TfmERRORLog::B1Click);
    connect(closeButton, &QPushButton::clicked, this, &TfmERRORLog::B2Click);
    resize(800, 300);
}

void TfmERRORLog::AddError(const TCorvane* Device, int ChangeId, const QString& ErrorText)
{
    if (!Device)
        return;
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
    if (m_fleet)
        disconnect(m_fleet, nullptr, this, nullptr);
    m_fleet = Fleet;
    if (Fleet)
        connect(Fleet, &corvane::TCorvaneFleet::updateRejected, this,
                [this](TCorvane* d, int changeId, const QString& text) { AddError(d, changeId, text); });
}
