// Headers nearly every window file parses; precompiled once per target.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QtCore>
#include <QtGui/QtGui>
#include <QtWidgets/QtWidgets>
