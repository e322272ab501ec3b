#include "platform/posix/dos_stamp.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos/find_record.h"

namespace tremvale {
namespace {

// Runs a test in a fixed time zone, given as a POSIX TZ text so that no
// zone database is needed.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = getenv("TZ");
    hadOld_ = old != nullptr;
    if (old)
      old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool hadOld_ = false;
  std::string old_;
};

struct StampCase {
  const char* zone;
  time_t hostTime;
  int year, month, day, hours, minutes, seconds;
};

TEST(DosStampOfHostTimeTest, PacksLocalTimeAndClampsToTheDosCalendar) {
  const StampCase cases[] = {
      {"UTC0", 315532800, 1980, 1, 1, 0, 0, 0},         // the first DOS moment
      {"UTC0", 315532799, 1980, 1, 1, 0, 0, 0},         // one second before: clamped
      {"UTC0", 0, 1980, 1, 1, 0, 0, 0},                 // 1970
      {"UTC0", -86400 * 365, 1980, 1, 1, 0, 0, 0},      // 1969
      {"UTC0", 951831959, 2000, 2, 29, 13, 45, 58},     // odd seconds go down to even
      {"UTC0", 803217600, 1995, 6, 15, 12, 0, 0},
      {"UTC0", 4354819199, 2107, 12, 31, 23, 59, 58},   // the last DOS moment
      {"UTC0", 4354819200, 2107, 12, 31, 23, 59, 58},   // beyond it: clamped
      {"ABC-2", 315525600, 1980, 1, 1, 0, 0, 0},        // 1979 in UTC, 1980 here
      {"ABC-2", 315532799, 1980, 1, 1, 1, 59, 58},
      {"ABC+5", 803217600, 1995, 6, 15, 7, 0, 0},
  };
  for (const StampCase& c : cases) {
    TimeZone zone(c.zone);
    DosStamp stamp = DosStampOfHostTime(c.hostTime);
    EXPECT_EQ(stamp.date, PackDosDate(c.year, c.month, c.day)) << c.zone << " " << c.hostTime;
    EXPECT_EQ(stamp.time, PackDosTime(c.hours, c.minutes, c.seconds)) << c.zone << " " << c.hostTime;
  }
}

// The local time of every second around a change of the offset, as the
// host converts it: times of one hour are converted from a kept offset,
// which must not outlast a change inside the hour or a change of zone.
TEST(DosStampOfHostTimeTest, FollowsDaylightSavingChangesSecondBySecond) {
  struct Change {
    const char* zone;
    time_t at;  // the first second of the new offset
  };
  const Change changes[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1616893200},   // 2021-03-28 02:00 CET -> 03:00 CEST
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1635642000},   // 2021-10-31 03:00 CEST -> 02:00 CET
      {"AAA0BBB-1,M3.5.0/1:17,M10.5.0/3", 1616894220},  // at 01:17, within an hour of host time
      {"XST-9:30XDT,M10.1.0/2,M4.1.0/3", 1633192200},  // 2021-10-03, half-hour offsets
  };
  for (const Change& change : changes) {
    TimeZone zone(change.zone);
    for (time_t t = change.at - 2 * 3600; t < change.at + 2 * 3600; ++t) {
      tm local{};
      ASSERT_NE(localtime_r(&t, &local), nullptr);
      DosStamp stamp = DosStampOfHostTime(t);
      ASSERT_EQ(stamp.date, PackDosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday))
          << change.zone << " " << t;
      ASSERT_EQ(stamp.time, PackDosTime(local.tm_hour, local.tm_min, local.tm_sec)) << change.zone << " " << t;
    }
  }
}

// Dates are kept for the hours converted from what was kept: in a
// half-hour zone one hour of host time holds two local days, and the
// times of a run alternate between old sources and new copies.
TEST(DosStampOfHostTimeTest, KeepsTheRightDateAcrossMidnightAndBetweenTwoHours) {
  TimeZone zone("IST-5:30");
  const time_t midnight = 1623781800;  // 2021-06-16 00:00 local, 18:30 in UTC
  const time_t yearsBefore = 3 * 365 * 86400;
  for (time_t t = midnight - 3600; t < midnight + 3600; ++t) {
    for (time_t when : {t, t - yearsBefore}) {
      tm local{};
      ASSERT_NE(localtime_r(&when, &local), nullptr);
      DosStamp stamp = DosStampOfHostTime(when);
      ASSERT_EQ(stamp.date, PackDosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)) << when;
      ASSERT_EQ(stamp.time, PackDosTime(local.tm_hour, local.tm_min, local.tm_sec)) << when;
    }
  }
}

TEST(DosStampOfHostTimeTest, ReadsTheSecondsOnEachSideOfAChange) {
  const StampCase cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1616893199, 2021, 3, 28, 1, 59, 58},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1616893200, 2021, 3, 28, 3, 0, 0},
      {"UTC0", 1616893200, 2021, 3, 28, 1, 0, 0},  // the same second in another zone
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1635641999, 2021, 10, 31, 2, 59, 58},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1635642000, 2021, 10, 31, 2, 0, 0},
      {"AAA0BBB-1,M3.5.0/1:17,M10.5.0/3", 1616894219, 2021, 3, 28, 1, 16, 58},
      {"AAA0BBB-1,M3.5.0/1:17,M10.5.0/3", 1616894220, 2021, 3, 28, 2, 17, 0},
  };
  for (const StampCase& c : cases) {
    TimeZone zone(c.zone);
    // Twice: once converted by the host, once from what it kept.
    for (int pass = 0; pass < 2; ++pass) {
      DosStamp stamp = DosStampOfHostTime(c.hostTime);
      EXPECT_EQ(stamp.date, PackDosDate(c.year, c.month, c.day)) << c.zone << " " << c.hostTime;
      EXPECT_EQ(stamp.time, PackDosTime(c.hours, c.minutes, c.seconds)) << c.zone << " " << c.hostTime;
    }
  }
}

}  // namespace
}  // namespace tremvale
