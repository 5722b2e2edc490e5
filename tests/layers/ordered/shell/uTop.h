#pragma once
#include "panels/uPanel.h"
#include "calls/ui/uBook.h"
