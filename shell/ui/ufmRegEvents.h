#pragma once
// The events viewer: every stored entry of the events register, newest first,
// with header filters, a footer count, delete all and the export window.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfmRegEvents;
}
class QLabel;
class QPushButton;
class QTableView;
class TdmADOConnection;
class TdmRegEvents;
class TfmRegEventsExcelExport;

namespace corvane::events {
class RegEventsModel;
class RegEventsFilter;
} // namespace corvane::events

class TfmRegEvents : public QWidget {
    Q_OBJECT
public:
    // On the open installation's register. Shows itself, not modal; frees
    // itself when closed.
    TfmRegEvents(QWidget* Owner, const QString& InstallationName, const TdmADOConnection& Connection);
    ~TfmRegEvents() override;


    void BdeleteClick();
    void BExcelClick();
    void BCloseClick();
    // Reads the whole register again (after entries were deleted).
    void Requery();
    // Shows the entries stored since the last read (after the main window
    // stored one), without reading the others again.
    void ShowNewEvents();
    // While off the grid does not follow the register (set around an insert).
    void SetFollowing(bool Following);
    // The installation closes: the register's queries go now, before its
    // database; the window shows what it had until it is freed.
    void ReleaseDatabase();

    // The shown rows with the header filters applied.
    corvane::events::RegEventsFilter* Filter() const { return m_filter; }
    corvane::events::RegEventsModel* Model() const { return m_model; }
    QTableView* Grid() const { return m_grid; }
    TdmRegEvents* Register() const { return m_register.get(); }
    TfmRegEventsExcelExport* ExportWindow() const;
    QString FooterText() const;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void ShowHeaderFilter(int Column);
    void UpdateFooter();
    void ExportClosed(QObject* Sender);

    std::unique_ptr<Ui::TfmRegEvents> ui;
    std::unique_ptr<TdmRegEvents> m_register;
    corvane::events::RegEventsModel* m_model = nullptr;
    corvane::events::RegEventsFilter* m_filter = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_footer = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPointer<TfmRegEventsExcelExport> m_export;
    bool m_following = true;
};
