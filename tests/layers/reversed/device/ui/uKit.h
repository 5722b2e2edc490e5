#pragma once
#include "shell/uTop.h"
