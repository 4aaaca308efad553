#pragma once
// A list shows its first page before its count and totals, which are counted
// beside the screen: a test reading the labels under the list waits for them
// in the event loop, as the clerk's screen gets them.
#include "ui/listscreen.h"

#include <QtTest>

inline bool totalsShown(const ListScreen *s, int ms = 10000)
{
    return QTest::qWaitFor([s] { return !s->totalsPending(); }, ms);
}
