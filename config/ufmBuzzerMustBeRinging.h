#pragma once
// The note shown while the buzzer's TEST button is held.
#include <QWidget>

#include <memory>

namespace Ui {
class TfmBuzzerMustBeRinging;
}

class TfmBuzzerMustBeRinging : public QWidget {
    Q_OBJECT
public:
    // Shown at once with its top-left corner at At (kept on that screen).
    TfmBuzzerMustBeRinging(QWidget* Owner, const QPoint& At);
    ~TfmBuzzerMustBeRinging() override;

    std::unique_ptr<Ui::TfmBuzzerMustBeRinging> ui;
};
