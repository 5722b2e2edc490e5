#pragma once
// "Demonstration mode connection list": the simulated connections of
// demonstration mode, and the two calls of the selected one.
#include "device/udmDemoControl.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class TfmDemoControlConnectionList;
}

// Rows of texts under fixed column titles; the first column is the blank picture column.
class TDemoTextRows : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDemoTextRows(QStringList Titles, QObject* Parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void SetRows(std::vector<QStringList> Rows);
    QString Text(int row, int column) const;

private:
    QStringList m_titles;
    std::vector<QStringList> m_rows;
};

class TfmDemoControlConnectionList : public QWidget {
    Q_OBJECT
public:
    explicit TfmDemoControlConnectionList(TdmDemoControl& Control, QWidget* Parent = nullptr);
    ~TfmDemoControlConnectionList() override;

    // Reads the table again; the first connection is selected.
    void Fill();

    TDemoTextRows Connections;
    TDemoTextRows CallSource;
    TDemoTextRows CallDestination;
    std::unique_ptr<Ui::TfmDemoControlConnectionList> ui;

private:
    void ListView1Change();

    TdmDemoControl& m_control;
    // The two calls of every row, read with the rows.
    std::vector<std::pair<QStringList, QStringList>> m_calls;
};
