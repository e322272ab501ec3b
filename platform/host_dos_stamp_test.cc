#include "platform/host_dos_stamp.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/find_record.h"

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

}  // namespace
}  // namespace tremvale
