#pragma once
// The serial data stream a call carries end to end (change 117): on or off,
// the channel whose call carries it and the port's baud rate; model type 7
// has one port per channel, each switched and set on its own. The baud rates
// offered follow the interface of the channel.
#include "config/uDeviceDialog.h"

#include <memory>

class QComboBox;
class QLabel;

namespace Ui {
class TfmAncillaryDataConfig;
}

class TfmAncillaryDataConfig : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmAncillaryDataConfig(QWidget* Owner, TCorvane* Device);
    ~TfmAncillaryDataConfig() override;

    void load() override { LoadValues(); }
    void LoadValues();

    std::unique_ptr<Ui::TfmAncillaryDataConfig> ui;

private:
    bool TwoPorts() const;
    void FillBaudRate(QComboBox* List);
    void SelectBaudRate(QComboBox* List, int BaudRate);
    void ShowTick(QLabel* Image, bool On, std::initializer_list<QWidget*> Follow);
    void ImgTICK1Click(QLabel* Image);
    void CChannelxChange();
    void BOkClick();

    bool m_enabled = false;
    int m_tag1 = 0;
    int m_tag2 = 0;
    bool m_loading = false;
};
