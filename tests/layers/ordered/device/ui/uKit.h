#pragma once
#include "protocol/uTokens.h"
