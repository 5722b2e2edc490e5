/*
 * Puts a window around the inbound server, which does the actual work. The constructor creates the
 * server, shows its model in the table and connects both ways: the server's signals show, hide and
 * advance the window, while buttons and row clicks go back to the server.
 */
#include "device/ui/ufmServerTCPIP.h"

#include "protocol/ui/uViewFit.h"

#include "ui_ufmServerTCPIP.h"

#include <QHeaderView>

TfmServerTCPIP::TfmServerTCPIP(QWidget* Owner, const QString& InstallationName, corvane::InboundPanelList* Panels,
                               TdmADOConnection* Connection, quint16 Port)
    : QWidget(Owner, Qt::Tool), ui(std::make_unique<Ui::TfmServerTCPIP>())
{
    ui->setupUi(this);
    ui->LProjectName->setText(InstallationName);
    m_server = corvane::CreateInboundServer(InstallationName, Connection, Panels, Port);
    ui->ListViewCorvane->setModel(m_server->Model());
    ui->ListViewCorvane->verticalHeader()->hide();
    ui->ListViewCorvane->horizontalHeader()->setStretchLastSection(true);
    // The texts arrive row by row: every one is shown whole.
    corvane::KeepColumnsFitted(ui->ListViewCorvane);
    // A QProgressBar with range 0 to 0 turns into a busy indicator, so the maximum is at least 1.
    ui->pb1->setRange(0, qMax(1, m_server->AutoInsertTicks()));
    ui->pb1->setValue(0);

    // Passes the event on with this window as sender; the outer handler is looked up at each call,
    // so it may be set later.
    m_server->OnEquipmentAdded = [this](QObject*) {
        if (OnEquipmentAdded)
            OnEquipmentAdded(this);
    };
    connect(m_server.get(), &corvane::TInboundServer::ShowRequested, this, [this] {
        show();
        raise();
    });
    connect(m_server.get(), &corvane::TInboundServer::HideRequested, this, &QWidget::hide);
    connect(m_server.get(), &corvane::TInboundServer::ProgressChanged, this, [this](int position, int maximum) {
        ui->pb1->setRange(0, qMax(1, maximum));
        // With position 3 and maximum 0 the range is 0 to 1 and the value 1; setValue() ignores
        // values outside the range.
        ui->pb1->setValue(qBound(0, position, qMax(1, maximum)));
    });
    connect(ui->BInclude, &QPushButton::clicked, m_server.get(), &corvane::TInboundServer::BIncludeClick);
    connect(ui->BCancel, &QPushButton::clicked, m_server.get(), &corvane::TInboundServer::BCancelClick);
    connect(ui->ListViewCorvane, &QAbstractItemView::clicked, this, &TfmServerTCPIP::ListViewCorvaneClick);
}

// The server goes first: its connections close and its devices are unbound
// while the panel list still stands.
TfmServerTCPIP::~TfmServerTCPIP() { m_server.reset(); }

// The bar is left alone here; it follows with the next ProgressChanged.
void TfmServerTCPIP::SetAutoInsertTicks(int Value) { m_server->SetAutoInsertTicks(Value); }

void TfmServerTCPIP::ListViewCorvaneClick()
{
    const QModelIndex current = ui->ListViewCorvane->currentIndex();
    if (current.isValid())
        m_server->ToggleRow(current.row());
}
