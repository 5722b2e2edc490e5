#pragma once
// Building blocks of the XML request texts.
#include <QString>
#include <array>

// Analogue bus names, indexed by bus number (model 5's input and output writers).
inline const std::array<QString, 3> BusNames = {
    QStringLiteral("PRG"), QStringLiteral("CRD"), QStringLiteral("CUE")};

// The query, update and call documents.
#include "protocol/uQwpRequests.h"
