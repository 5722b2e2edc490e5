/*
 * Lists a device's supported codings and hands copies of the selected ones to whoever opened it.
 * The constructor fills the model, BAddClick turns the selection into a list and emits it with the
 * device id, and B5Click closes the dialog.
 */
#include "calls/ui/ufmProfilesNEWSelectCoding.h"

#include "ui_ufmProfilesNEWSelectCoding.h"

#include <QItemSelectionModel>

#include <algorithm>

using namespace corvane;

TfmProfilesNEWSelectCoding::TfmProfilesNEWSelectCoding(QWidget* Owner, const TAudioFormatsList& Supported,
                                                       int DeviceId, const QString& DeviceDescription)
    : QDialog(Owner)
    , ui(std::make_unique<Ui::TfmProfilesNEWSelectCoding>())
    , m_deviceId(DeviceId)
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription);
    m_codings.SetFormats(Supported);
    ui->ListCoding->setModel(&m_codings);
    ui->ListCoding->setColumnHidden(TCodingsModel::ColFormat, true);
    connect(ui->BAdd, &QPushButton::clicked, this, &TfmProfilesNEWSelectCoding::BAddClick);
    connect(ui->B5, &QPushButton::clicked, this, &TfmProfilesNEWSelectCoding::B5Click);
}

TfmProfilesNEWSelectCoding::~TfmProfilesNEWSelectCoding() = default;

void TfmProfilesNEWSelectCoding::BAddClick()
{
    QList<int> rows;
    for (const QModelIndex& i : ui->ListCoding->selectionModel()->selectedRows())
        rows << i.row();
    // selectedRows gives no promise of row order, so selecting row 4 and then row 1 can yield 4,
    // 1; sorted, the codings go out as 1, 4, as listed.
    std::sort(rows.begin(), rows.end());
    TAudioFormatsList chosen;
    for (int r : rows)
        if (const TAudioFormats* f = m_codings.Formats().GetItem(r))
            chosen.Add(TAudioFormatsList::CreateCopy(*f));
    // With nothing selected no signal goes out, so receivers never get an empty list.
    if (chosen.Count() > 0)
        emit formatsSelected(m_deviceId, chosen);
}

void TfmProfilesNEWSelectCoding::B5Click() { close(); }
