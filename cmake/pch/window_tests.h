// The window tests parse the test frameworks and Qt Widgets in every file.
#pragma once
#include "tests.h"

#include <QtGui/QtGui>
#include <QtWidgets/QtWidgets>
