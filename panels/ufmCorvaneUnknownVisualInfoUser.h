#pragma once
// The hint shown while the mouse rests on the help picture of an unknown-model
// panel: what to check when a device never answered.
#include <QWidget>

#include <memory>

namespace Ui {
class TfmCorvaneUnknownVisualInfoUser;
}

class TfmCorvaneUnknownVisualInfoUser : public QWidget {
    Q_OBJECT
public:
    // Owned by Owner; shown with its top left corner at At (screen coordinates).
    TfmCorvaneUnknownVisualInfoUser(QWidget* Owner, const QPoint& At);
    ~TfmCorvaneUnknownVisualInfoUser() override;

    // The picture of the hint and of the panel's help mark.
    static QPixmap HelpPicture();

    std::unique_ptr<Ui::TfmCorvaneUnknownVisualInfoUser> ui;
};
