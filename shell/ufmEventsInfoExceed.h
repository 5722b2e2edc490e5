#pragma once
// The notice shown when the events register holds too many entries; not
// modal, shows itself and frees itself when closed.
#include <QDialog>

#include <memory>

namespace Ui {
class TfmEventsInfoExceed;
}

class TfmEventsInfoExceed : public QDialog {
    Q_OBJECT
public:
    explicit TfmEventsInfoExceed(QWidget* parent = nullptr);
    ~TfmEventsInfoExceed() override;
    static QString NoticeText();

private:
    std::unique_ptr<Ui::TfmEventsInfoExceed> ui;
};
