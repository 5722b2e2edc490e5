#pragma once
// "Equipment Version": the program's version and every device's firmware versions.
#include <QPointer>
#include <QWidget>

#include <functional>

class QTreeWidget;
class TCorvaneBrisalVisualList;

class TfmEquipmentVersionAll : public QWidget {
    Q_OBJECT
public:
    TfmEquipmentVersionAll(QWidget* Owner, const QString& InstallationName, TCorvaneBrisalVisualList* List);

    std::function<void(QObject* Sender)> OnClose;

    // A click on the window's background; the tenth opens the information picture.
    void FormClick();
    QTreeWidget* List() const { return m_list; }
    QWidget* AllInfo() const { return m_allInfo; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    QTreeWidget* m_list = nullptr;
    int m_clicks = 0;
    QPointer<QWidget> m_allInfo;
};
