/*
 * Checks Globals::ConvertSecondsToTimeString against a table of cases. Minutes and seconds always
 * appear, hours appear from 3600 on and days from 86400 on, and negative input gives "0m 0s".
 */
#include "resources/TimeString.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeString, Table)
{
    struct Case
    {
        qint64 seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "0m 0s"},
        {59, "0m 59s"},
        {60, "1m 0s"},
        {3599, "59m 59s"},
        {3600, "1h 0m 0s"},
        {3661, "1h 1m 1s"},
        {86399, "23h 59m 59s"},
        {86400, "1d 0h 0m 0s"},
        {90000, "1d 1h 0m 0s"},
        {86400 * 3 + 45, "3d 0h 0m 45s"},
        {2147483647, "24855d 3h 14m 7s"},
        {-5, "0m 0s"},
    };
    // The seconds value is streamed into the failure message, so a failing check names the row it
    // came from.
    for (const Case& c : cases)
        EXPECT_EQ(Globals::ConvertSecondsToTimeString(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

} // namespace
