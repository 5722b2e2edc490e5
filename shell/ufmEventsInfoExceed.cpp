#include "shell/ufmEventsInfoExceed.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfmEventsInfoExceed::TfmEventsInfoExceed(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfmEventsInfoExceed"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ControlCORVANE"));
    auto* layout = new QVBoxLayout(this);
    LInfo = new QLabel(this);
    LInfo->setObjectName(QStringLiteral("LInfo"));
    LInfo->setTextFormat(Qt::PlainText);
    QString text = NoticeText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    LInfo->setText(text);
    layout->addWidget(LInfo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);
    layout->addWidget(buttons);
    show();
}

QString TfmEventsInfoExceed::NoticeText()
{
    return QStringLiteral("Please note:\r\n\r\nThe number of registered events exceeds %1.\r\n"
                          "It is recommended to export and delete old events\r\n"
                          "for an efficient execution of the application.\r\n\r\n"
                          "Click on Events -> Excel Button and select the Delete option.")
        .arg(10000);
}
