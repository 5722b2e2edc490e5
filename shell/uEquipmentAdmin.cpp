/*
 * Finds device rows that share an address and port by comparing each row with the ones before it,
 * and builds the manager's total label.
 */
#include "shell/uEquipmentAdmin.h"

namespace corvane {

std::vector<bool> MarkRepeatedAddresses(const std::vector<std::pair<QString, int>>& Rows)
{
    std::vector<bool> marked(Rows.size(), false);
    // Rows A, B, A give true, false, true.
    for (size_t i = 0; i < Rows.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (Rows[j].first == Rows[i].first && Rows[j].second == Rows[i].second)
                marked[i] = marked[j] = true;
    return marked;
}

QString EquipmentTotalText(int Rows, int Panels)
{
    return QStringLiteral(" %1 equipment in database - %2 online").arg(Rows).arg(Panels);
}

} // namespace corvane
