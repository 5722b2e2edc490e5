#pragma once
// "Equipment Version": the program's version and every device's firmware versions.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QTreeWidget;
class TCorvaneBrisalVisualList;
namespace Ui {
class TfmEquipmentVersionAll;
}

class TfmEquipmentVersionAll : public QWidget {
    Q_OBJECT
public:
    TfmEquipmentVersionAll(QWidget* Owner, const QString& InstallationName, TCorvaneBrisalVisualList* List);
    ~TfmEquipmentVersionAll() override;


    // A click on the window's background; the tenth opens the information picture.
    void FormClick();
    QTreeWidget* List() const { return m_list; }
    QWidget* AllInfo() const { return m_allInfo; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    std::unique_ptr<Ui::TfmEquipmentVersionAll> ui;
    QTreeWidget* m_list = nullptr;
    int m_clicks = 0;
    QPointer<QWidget> m_allInfo;
};
