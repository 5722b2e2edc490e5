/*
 * A modeless notice whose constructor fills the label and shows the window; it has to be made with
 * new, since closing deletes it.
 */
#include "shell/ufmEventsInfoExceed.h"

#include "ui_ufmEventsInfoExceed.h"

TfmEventsInfoExceed::TfmEventsInfoExceed(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfmEventsInfoExceed>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    QString text = NoticeText();
    // The text is kept with "\r\n" line ends, while the label gets plain newlines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ui->LInfo->setText(text);
    connect(ui->BOk, &QPushButton::clicked, this, &QDialog::close);
    show();
}

TfmEventsInfoExceed::~TfmEventsInfoExceed() = default;

QString TfmEventsInfoExceed::NoticeText()
{
    // %1 becomes 10000 in plain digits, without a group separator.
    return QStringLiteral("Please note:\r\n\r\nThe number of registered events exceeds %1.\r\n"
                          "It is recommended to export and delete old events\r\n"
                          "for an efficient execution of the application.\r\n\r\n"
                          "Click on Events -> Excel Button and select the Delete option.")
        .arg(10000);
}
