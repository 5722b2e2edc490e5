#pragma once
// The About box: program version, the protocol version chosen for the next
// start, the maker's pages and support address.
#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
namespace Ui {
class TfmAbout;
}

class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* Owner);
    ~TfmAbout() override;


    void cbQwpVersionChange(int Index);
    void B1Click();
    // A click at X on the links picture.
    void imgLinksMouseDown(int X);
    void Label3Click();

    QComboBox* VersionList() const { return m_versions; }
    QString CompatibilityLabel() const;
    QString VersionLabel() const;

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void reject() override { close(); }

private:
    void ShowVersion();

    std::unique_ptr<Ui::TfmAbout> ui;
    QComboBox* m_versions = nullptr;
    QLabel* m_compatibility = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_links = nullptr;
    QLabel* m_mail = nullptr;
};
