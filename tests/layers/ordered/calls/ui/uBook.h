#pragma once
#include "config/uDialog.h"
#include "device/ui/uKit.h"
