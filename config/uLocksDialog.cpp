/*
 * Moves the locks item between the device model and the check boxes. Bind stores the table and
 * boxes, wires the buttons and does the first load; load remembers the flags and boxes as filled,
 * and apply compares against them to tell the user's changes from the device's.
 */
#include "config/uLocksDialog.h"

#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>

namespace corvane {

TLocksDialog::TLocksDialog(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
{
}

void TLocksDialog::Bind(const std::vector<locks::TLockBox>& Table, const QList<QCheckBox*>& Boxes, QPushButton* Ok,
                        QPushButton* Cancel)
{
    m_table = Table;
    m_boxes = Boxes;
    connect(Ok, &QPushButton::clicked, this, [this] {
        apply();
        close();
    });
    connect(Cancel, &QPushButton::clicked, this, &QWidget::close);
    // Must come after m_table and m_boxes are set, as load walks both.
    load();
}

void TLocksDialog::load()
{
    if (!Device())
        return;
    const TConfigLocksItemConf& conf = Device()->Info().ConfigList.Locks.Conf;
    // Taken together with m_shown on each load; apply needs both from the same moment.
    m_loaded = {conf.LockFlags, conf.OptionsFlags};
    m_shown.clear();
    for (qsizetype i = 0; i < m_boxes.size() && i < qsizetype(m_table.size()); ++i) {
        m_boxes[i]->setChecked(locks::BoxChecked(m_table[size_t(i)], conf.LockFlags, conf.OptionsFlags));
        m_shown.push_back(m_boxes[i]->isChecked());
    }
}

void TLocksDialog::apply()
{
    if (!Device())
        return;
    std::vector<bool> checked;
    for (QCheckBox* box : m_boxes)
        checked.push_back(box->isChecked());
    TConfiglocksItem& item = Device()->EditInfo().ConfigList.Locks;
    const locks::TLockFlags flags =
        locks::FlagsToSend(m_table, m_shown, checked, m_loaded, {item.Conf.LockFlags, item.Conf.OptionsFlags});
    item.Conf.LockFlags = flags.Lock;
    // Without option boxes the rebuilt options start from 0, and storing them could clear bits the
    // dialog never showed.
    if (std::any_of(m_table.begin(), m_table.end(), [](const locks::TLockBox& b) { return b.Option; }))
        item.Conf.OptionsFlags = flags.Options;
    Device()->SendConfigLocksUpdate(item);
}

} // namespace corvane
