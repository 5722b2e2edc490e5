#pragma once
// The hint beside the web user's help picture: what the user and password
// are for, with a picture of the device's model.
#include <QWidget>

#include <memory>

namespace Ui {
class TfmWebUserInfo;
}

class TfmWebUserInfo : public QWidget {
    Q_OBJECT
public:
    // Placed and shown by its opener.
    TfmWebUserInfo(QWidget* Owner, int ModelType);
    ~TfmWebUserInfo() override;

    std::unique_ptr<Ui::TfmWebUserInfo> ui;
};
