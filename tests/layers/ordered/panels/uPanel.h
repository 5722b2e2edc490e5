#pragma once
#include "config/uDialog.h"
#include "calls/ui/uBook.h"
#include "device/ui/uKit.h"
