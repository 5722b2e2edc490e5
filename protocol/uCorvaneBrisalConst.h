#pragma once
// The constants unit: protocol tokens and converters, the QWP envelope
// primitives and the shared utility routines.
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
