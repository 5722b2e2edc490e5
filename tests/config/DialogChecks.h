#pragma once
// What the configuration dialog tests read back: a control by its name, and
// the updates the fake device received.
#include "panels/BrisalDeviceFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace corvane::test {

// A control of a dialog by its name; the test fails on a missing one.
template <typename T>
T* Child(QWidget* dialog, const char* name)
{
    T* w = dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The update bodies the device received, in order.
inline QStringList UpdateBodies(const FakeDevice& fake)
{
    QStringList out;
    for (const QString& body : ReceivedBodies(fake)) {
        if (body.contains(QLatin1String("type=\"update\"")))
            out << body;
    }
    return out;
}

} // namespace corvane::test
