// Test framework headers every test file parses; precompiled once per test target.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QtCore>
#include <QtTest/QtTest>
