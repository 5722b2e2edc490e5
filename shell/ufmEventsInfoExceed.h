#pragma once
// The notice shown when the events register holds too many entries; not
// modal, frees itself when closed.
#include <QDialog>

class QLabel;

class TfmEventsInfoExceed : public QDialog {
    Q_OBJECT
public:
    explicit TfmEventsInfoExceed(QWidget* parent = nullptr);
    static QString NoticeText();

private:
    QLabel* LInfo;
};
