#pragma once
#include "calls/ui/uBook.h"
#include "device/ui/uKit.h"
