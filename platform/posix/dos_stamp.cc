#include "platform/posix/dos_stamp.h"


#include "platform/dos/civil_calendar.h"
#include "platform/dos/find_record.h"

namespace tremvale {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 1980 + 127;  // seven bits of year

// A local date and time of day, as the calendar shows it.
struct LocalTime {
  int64_t year = 0;
  int month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
  bool operator==(const LocalTime&) const = default;
};

LocalTime LocalTimeOf(const tm& local) {
  return {int64_t(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
          local.tm_sec};
}

// The calendar date of the day `days` after 1970-01-01, its time of day
// left at midnight.
LocalTime CalendarDate(int64_t days) {
  CivilDate civil = CivilDateOfDays(days);
  LocalTime date;
  date.year = civil.year;
  date.month = civil.month;
  date.day = civil.day;
  return date;
}

// The whole days from 1970-01-01 to `seconds` counted from its midnight,
// rounded down.
int64_t DaysOf(int64_t seconds) { return seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400; }

// `date` at `second` seconds after its midnight.
LocalTime AtTimeOfDay(LocalTime date, int64_t second) {
  date.hours = int(second / 3600);
  date.minutes = int(second / 60 % 60);
  date.seconds = int(second % 60);
  return date;
}

// The calendar date and time of `seconds` counted from 1970-01-01 00:00:00
// (days of 86,400 seconds).
LocalTime CalendarTime(int64_t seconds) {
  int64_t days = DaysOf(seconds);
  return AtTimeOfDay(CalendarDate(days), seconds - days * 86400);
}

// CalendarTime, keeping the date of the day it converted last: the files
// of one run were mostly written on a few days, and the date costs a
// dozen divisions.
class CalendarDays {
 public:
  LocalTime Convert(int64_t seconds) {
    int64_t days = DaysOf(seconds);
    if (!known_ || days != day_) {
      date_ = CalendarDate(days);
      day_ = days;
      known_ = true;
    }
    return AtTimeOfDay(date_, seconds - days * 86400);
  }

 private:
  bool known_ = false;
  int64_t day_ = 0;
  LocalTime date_;
};

// The local time of the host times in a few hours of host time, each
// known from the host's conversion at both ends of its hour: where both
// ends read as the host time plus one offset, every time between them does
// (the offset changes at most once in an hour, for daylight saving or a
// leap second, and then shows at the end after the change). The host's
// conversion costs hundreds of instructions, and the files of one run
// were mostly written within a few hours: the sources long ago, their
// copies lately. Kept for the time zone (TZ) that they were taken in.
class LocalHours {
 public:
  // True, with `time` set, when `hostTime` lies in a kept hour.
  bool Convert(time_t hostTime, LocalTime& time) {
    FollowZone();
    for (Hour& hour : hours_) {
      if (hour.known && hostTime >= hour.first && hostTime <= hour.last) {
        time = hour.calendar.Convert(int64_t(hostTime) + hour.offset);
        return true;
      }
    }
    return false;
  }

  // True, with `stamp` set, when `hostTime` lies in a kept hour whose
  // local times all fall on one day of the DOS calendar: the stamp is then
  // that day's date and the time of day counted on from the hour's start,
  // without a date worked out.
  // The last two seconds stamped so are kept with their stamps: files
  // written together share their second (the sources of one checkout, the
  // copies of one run), and a walk alternates between the two.
  bool Stamp(time_t hostTime, DosStamp& stamp) {
    FollowZone();
    for (const Stamped& last : lastStamped_) {
      if (last.known && last.hostTime == hostTime) {
        stamp = last.stamp;
        return true;
      }
    }
    for (const Hour& hour : hours_) {
      if (hour.known && hostTime >= hour.first && hostTime <= hour.last) {
        if (!hour.oneDosDay)
          return false;
        int second = hour.startSecond + int(hostTime - hour.first);
        stamp = {hour.dosDate, PackDosTime(second / 3600, second / 60 % 60, second % 60)};
        lastStamped_[nextStamped_] = {true, hostTime, stamp};
        nextStamped_ ^= 1;
        return true;
      }
    }
    return false;
  }

  // Keeps the hour around `hostTime`, which the host converted to `local`,
  // in place of the hour kept longest.
  void Learn(time_t hostTime, const LocalTime& local) {
    // Far from 1970 an hour is not worth keeping: no sum may overflow.
    constexpr int64_t kReach = int64_t(1) << 40;
    if (hostTime < -kReach || hostTime > kReach)
      return;
    int64_t first = hostTime - ((hostTime % 3600) + 3600) % 3600;
    int64_t last = first + 3599;
    int64_t offset = CalendarSeconds(local) - int64_t(hostTime);
    for (int64_t end : {first, last}) {
      time_t endTime = time_t(end);
      tm converted{};
      if (!localtime_r(&endTime, &converted) || LocalTimeOf(converted) != CalendarTime(end + offset))
        return;
    }
    FollowZone();  // the host's first conversion sets the zone up
    LocalTime start = CalendarTime(first + offset);
    int startSecond = start.hours * 3600 + start.minutes * 60 + start.seconds;
    bool oneDosDay = start.year >= kFirstYear && start.year <= kLastYear && startSecond + 3599 < 86400;
    uint16_t dosDate = oneDosDay ? PackDosDate(int(start.year), start.month, start.day) : 0;
    hours_[next_] = {true, time_t(first), time_t(last), offset, CalendarDays(), oneDosDay, dosDate, startSecond};
    next_ = (next_ + 1) % kHours;
  }

 private:
  static constexpr size_t kHours = 4;
  struct Hour {
    bool known = false;
    time_t first = 0;
    time_t last = 0;
    int64_t offset = 0;  // local time minus host time, in seconds
    CalendarDays calendar;  // the date of its times, kept
    // Every local time of the hour lies on the one DOS date `dosDate`,
    // its first `startSecond` seconds after that day's midnight.
    bool oneDosDay = false;
    uint16_t dosDate = 0;
    int startSecond = 0;
  };

  // The seconds from 1970-01-01 00:00:00 to `time` on the calendar.
  static int64_t CalendarSeconds(const LocalTime& time) {
    int64_t days = DaysOfCivilDate({time.year, time.month, time.day});
    return days * 86400 + time.hours * 3600 + time.minutes * 60 + time.seconds;
  }

  // A change of time zone forgets every kept hour. The zone is the one
  // that tzset last took, which the host's conversion goes on using (it
  // does not read TZ again by itself), and tzset leaves its names and
  // offsets in tzname, timezone and daylight: reading those costs nothing
  // beside reading TZ at every call.
  void FollowZone() {
    Zone now{tzname[0], tzname[1], timezone, daylight};
    if (now == zone_)
      return;
    zone_ = now;
    for (Hour& hour : hours_)
      hour = Hour();
    for (Stamped& last : lastStamped_)
      last = Stamped();
  }

  struct Zone {
    const char* standardName = nullptr;  // kept by tzset for the whole run
    const char* daylightName = nullptr;
    long offset = 0;
    int daylight = 0;
    bool operator==(const Zone&) const = default;
  };

  Hour hours_[kHours];
  size_t next_ = 0;
  struct Stamped {
    bool known = false;
    time_t hostTime = 0;
    DosStamp stamp;
  };
  Stamped lastStamped_[2];
  size_t nextStamped_ = 0;
  Zone zone_;
};

thread_local LocalHours keptHours;

// The stamp of a time in no kept hour of one DOS day, by the host's
// conversion or the calendar: apart, so that the stamp of a kept hour is
// a short call.
[[gnu::noinline]] DosStamp ConvertedDosStamp(time_t hostTime) {
  LocalTime local;
  if (!keptHours.Convert(hostTime, local)) {
    tm converted{};
    // A time too far out for the calendar lies beyond one end or the other.
    if (!localtime_r(&hostTime, &converted))
      local.year = hostTime < 0 ? 0 : kLastYear + 1;
    else {
      local = LocalTimeOf(converted);
      keptHours.Learn(hostTime, local);
    }
  }
  if (local.year < kFirstYear)
    return {PackDosDate(kFirstYear, 1, 1), PackDosTime(0, 0, 0)};
  if (local.year > kLastYear)
    return {PackDosDate(kLastYear, 12, 31), PackDosTime(23, 59, 58)};
  // A leap second reads as the second before it.
  int seconds = local.seconds > 59 ? 59 : local.seconds;
  return {PackDosDate(int(local.year), local.month, local.day), PackDosTime(local.hours, local.minutes, seconds)};
}

}  // namespace

DosStamp DosStampOfHostTime(time_t hostTime) {
  if (DosStamp stamp; keptHours.Stamp(hostTime, stamp))
    return stamp;
  return ConvertedDosStamp(hostTime);
}

}  // namespace tremvale
