#pragma once
// "Searching new equipment": lists this computer's interfaces, searches them
// for devices the installation does not hold, lets the user tick the ones to
// add, asks a description for each and inserts them; then hands control back
// to its owner through discoveryFinished().
#include "device/udmIPConnections.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QStandardItemModel;
class TAutoDiscoverySearch;
class TdmADOConnection;
class TfmAssigName;

namespace Ui {
class TfmAutoDiscovering;
}

class TfmAutoDiscovering : public QWidget {
    Q_OBJECT
public:
    // Shows the window and starts the search at once, on the system's
    // interfaces unless Interfaces is given. The window deletes itself when it closes.
    TfmAutoDiscovering(QWidget* Owner, const QString& InstallationName, TdmADOConnection* Connection,
                       const TIPValuesList* Interfaces = nullptr, quint16 RemotePort = corvane::kDiscoveryPort);
    ~TfmAutoDiscovering() override;

    TAutoDiscoverySearch* Search() const { return m_search.get(); }
    // The description prompt open now, if any.
    TfmAssigName* Prompt() const { return m_prompt; }

    void BIncludeClick();
    void BCloseClick();

signals:
    // Once the search is over (also when it could not start): the owner loads
    // the equipment. A receiver may free this window (deferred) meanwhile.
    void discoveryFinished();
    // Last, when the window closes: the owner forgets it.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowInterfaces();
    void ListViewCorvaneClick();
    void SearchEnded();
    void WidenToColumns();
    void Finish();
    void PromptNext(int FromRow);

    std::unique_ptr<Ui::TfmAutoDiscovering> ui;
    std::unique_ptr<TAutoDiscoverySearch> m_search;
    QStandardItemModel* m_interfaces = nullptr;
    QPointer<TfmAssigName> m_prompt;
    bool m_finishing = false;
    bool m_closable = false;
};
