#pragma once
// The answer to a profile name that the target device already has, when
// profiles are copied to it: do not copy (1, the choice at creation), copy
// and keep both (2), or copy and replace (0; its panel is not offered).
// "Cancel" leaves the choice as it is.
#include <QDialog>

#include <memory>

namespace Ui {
class TfmProfilesCopyExiting;
}

class TfmProfilesCopyExiting : public QDialog {
    Q_OBJECT
public:
    enum TChoice { ChoiceReplace = 0, ChoiceSkip = 1, ChoiceKeepBoth = 2 };
    TfmProfilesCopyExiting(QWidget* Owner, const QString& TargetProfileName, const QString& TargetDevice,
                           const QString& SourceProfileName, const QString& SourceDevice);
    ~TfmProfilesCopyExiting() override;

    int Choice() const { return m_choice; }

    void B5Click();
    void PanelSourceClick();
    void PanelDestinationClick();
    void PanelBothClick();

    std::unique_ptr<Ui::TfmProfilesCopyExiting> ui;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Choose(int Choice);
    int m_choice = ChoiceSkip;
};
