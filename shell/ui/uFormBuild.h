#pragma once
// Small builders for the administration windows that lay their controls out in code:
// labels never read markup (they show database texts), buttons never take Enter.
#include "protocol/ui/uWindowKit.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace corvane::formbuild {

inline QLabel* plainLabel(const QString& Text, QWidget* Parent, const QString& Name = {})
{
    return corvane::PlainLabel(Text, Parent, Name);
}

inline QPushButton* button(const QString& Name, const QString& Text, QWidget* Parent)
{
    auto* b = new QPushButton(Text, Parent);
    b->setObjectName(Name);
    b->setAutoDefault(false);
    return b;
}

} // namespace corvane::formbuild
