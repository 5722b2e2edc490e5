#pragma once
// Hosts a device panel's main panel under the equipment list grid: takes it
// in when created and puts it back where it was when closed.
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class TfmCorvaneBrisalVisualOnListItem;
}
class TfmCorvaneVisual;

class TfmCorvaneBrisalVisualOnListItem : public QWidget {
    Q_OBJECT
public:
    // Marks the panel docked, remembers the main panel's parent and place and
    // moves it into PanelBody at 0, 0.
    TfmCorvaneBrisalVisualOnListItem(QWidget* Owner, TfmCorvaneVisual* Panel);
    ~TfmCorvaneBrisalVisualOnListItem() override;

    QPointer<TfmCorvaneVisual> Panel;
    QPointer<QWidget> FormerParent;
    int FormerTop = 0;
    int FormerLeft = 0;
signals:
    // After the panel went back; the window then frees itself.
    void closed(QObject* Sender);

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    // Clears the docked mark and returns the main panel to its place.
    void GiveBack();
    std::unique_ptr<Ui::TfmCorvaneBrisalVisualOnListItem> ui;
    bool m_givenBack = false;
};
