/*
 * Checks both conversions against known dates, then walks a long unbroken run of days to show that
 * they are inverse and leave no gap.
 */
#include "platform/dos/civil_calendar.h"

#include <gtest/gtest.h>

namespace tremvale {
namespace {

TEST(CivilCalendarTest, KnownDaysAreTheirDates) {
  struct Case {
    int64_t days;
    CivilDate date;
  } cases[] = {
      {0, {1970, 1, 1}},        {-1, {1969, 12, 31}},     {3652, {1980, 1, 1}},
      {11016, {2000, 2, 29}},   {11017, {2000, 3, 1}},    {-719468, {0, 3, 1}},
      {47846, {2100, 12, 31}},  {50768, {2108, 12, 31}},  {-25508, {1900, 3, 1}},
  };
  // The cases include 2000-02-29, a leap day in a century year, and 1900-03-01, where the century
  // year has none; day -719468 is where the shifted count is zero.
  for (const Case& c : cases) {
    EXPECT_EQ(CivilDateOfDays(c.days), c.date) << c.days;
    EXPECT_EQ(DaysOfCivilDate(c.date), c.days) << c.days;
  }
}

// Every day of four centuries on both sides of 1970 comes back as itself,
// one day after the day before it.
TEST(CivilCalendarTest, EveryDayRoundTripsAndFollowsTheDayBefore) {
  // One day before the loop's first, so that the first pass has a true predecessor to compare
  // with.
  CivilDate previous = CivilDateOfDays(-146098);
  for (int64_t days = -146097; days <= 146097; ++days) {
    CivilDate date = CivilDateOfDays(days);
    ASSERT_EQ(DaysOfCivilDate(date), days);
    bool nextDay = date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
    // A new month must start at day 1, and December may be followed only by January of the next
    // year.
    bool nextMonth = date.day == 1 && ((date.year == previous.year && date.month == previous.month + 1) ||
                                       (date.year == previous.year + 1 && date.month == 1 && previous.month == 12));
    ASSERT_TRUE(nextDay || nextMonth) << days;
    previous = date;
  }
}

}  // namespace
}  // namespace tremvale
