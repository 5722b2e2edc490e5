#pragma once
#include "panels/uPanel.h"
