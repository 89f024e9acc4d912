// Date: a time value in milliseconds since 1970 (UTC), shown in the system's local time.

#include "flash/avm1/builtins/builtins.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace flash::avm1 {

namespace {

// Implements Date, holding one millisecond time value (possibly NaN) in a DateData attached to
// each Date object. split breaks a time into calendar fields and join rebuilds it, using the
// civil-day conversions. Local-time methods add local_offset before split and subtract it after
// join, while the UTC variants skip that step. Every stored time passes through clip_time, so it
// is either NaN or a whole number within max_time. The getters and setters are templates chosen by
// Field and a UTC flag and installed on the prototype one by one.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double ms_per_day = 86400000.0;
// The range a Date can hold: ±100 million days around 1970.
constexpr double max_time = 8.64e15;

class DateData final : public ObjectData {
public:
    // time is NaN for an invalid date. Getters and toString check for NaN before doing any field
    // arithmetic.
    explicit DateData(double time) : time(time) { }
    double time;
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
double days_from_civil(double year, double month, double day)
{
    // Month may be out of range and is folded into the year. For example, month 13 gives y + 1 and
    // m = 1, and month -1 gives y - 1 and m = 11. Day is not folded; it is added linearly at the
    // end, so day 0 lands on the last day of the previous month.
    double y = year + std::floor(month / 12);
    double m = month - std::floor(month / 12) * 12;  // 0..11
    // Counts years from March, so January and February belong to the previous year and any leap
    // day falls at the end of the counted year.
    y -= m < 2 ? 1 : 0;
    double era = std::floor(y / 400);
    double yoe = y - era * 400;
    double mp = m < 2 ? m + 10 : m - 2;
    double doy = std::floor((153 * mp + 2) / 5);
    double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
    return era * 146097 + doe - 719468 + (day - 1);
}

struct Civil {
    double year, month, day;  // month 0..11, day 1..31
};

// Inverse of days_from_civil, built on the same March-based year. Tracing day 0 gives year 1970,
// month 0 and day 1.
Civil civil_from_days(double days)
{
    double z = days + 719468;
    double era = std::floor(z / 146097);
    double doe = z - era * 146097;
    double yoe = std::floor((doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
    double y = yoe + era * 400;
    double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
    double mp = std::floor((5 * doy + 2) / 153);
    double d = doy - std::floor((153 * mp + 2) / 5) + 1;
    // Maps the March-based month back to 0..11. The year goes up by one for January and February
    // because they were counted with the year before.
    double m = mp < 10 ? mp + 2 : mp - 10;
    return { y + (m < 2 ? 1 : 0), m, d };
}

// The local time zone's offset from UTC in milliseconds at a UTC time.
double local_offset(double utc)
{
    if (!std::isfinite(utc))
        return 0;
    // Flooring keeps negative times in the second they belong to. Non-finite input and a
    // localtime_r failure both give a zero offset. The result is positive east of UTC.
    std::time_t seconds = static_cast<std::time_t>(std::floor(utc / 1000));
    std::tm local {};
    if (!localtime_r(&seconds, &local))
        return 0;
    return static_cast<double>(local.tm_gmtoff) * 1000;
}

struct Fields {
    double year, month, day, hours, minutes, seconds, milliseconds, weekday;
};

Fields split(double time)
{
    // floor rather than trunc keeps in_day within [0, ms_per_day) for times before 1970. For
    // example, -1 gives day -1 at 23:59:59.999.
    double days = std::floor(time / ms_per_day);
    double in_day = time - days * ms_per_day;
    Civil civil = civil_from_days(days);
    // Day 0 was a Thursday, which is index 4 with Sunday as 0. fmod keeps the sign of its input,
    // so negative days are shifted back into 0..6.
    double weekday = std::fmod(days + 4, 7);
    if (weekday < 0)
        weekday += 7;
    return { civil.year, civil.month, civil.day, std::floor(in_day / 3600000), std::fmod(std::floor(in_day / 60000), 60),
        std::fmod(std::floor(in_day / 1000), 60), std::fmod(in_day, 1000), weekday };
}

double join(Fields const& f)
{
    // Fields that are out of range simply add on; for example, 90 minutes adds 5400000 ms. weekday
    // is ignored.
    return days_from_civil(f.year, f.month, f.day) * ms_per_day + f.hours * 3600000 + f.minutes * 60000 + f.seconds * 1000
        + f.milliseconds;
}

double clip_time(double time)
{
    // A value that is not finite, or whose magnitude exceeds max_time, becomes NaN. Any other
    // value is truncated toward zero.
    if (!std::isfinite(time) || std::fabs(time) > max_time)
        return nan;
    return std::trunc(time);
}

DateData* date_of(Value const& self)
{
    // Callers treat a null result as "not a Date" and answer NaN or "Invalid Date".
    return data_of<DateData>(self);
}

Result<double> date_from_arguments(Machine& machine, std::span<Value const> arguments, bool local)
{
    // The year has no default, so calling with no year, or with any argument that is not finite,
    // gives NaN. The other defaults are month 0, day 1 and zero time.
    double parts[7] = { nan, 0, 1, 0, 0, 0, 0 };
    for (std::size_t i = 0; i < 7 && i < arguments.size(); ++i)
        parts[i] = TRY(machine.to_number(arguments[i]));
    for (double part : parts) {
        if (!std::isfinite(part))
            return nan;
    }
    double year = std::trunc(parts[0]);
    // Two-digit years 0..99 mean 1900..1999.
    if (year >= 0 && year <= 99)
        year += 1900;
    double time = join({ year, std::trunc(parts[1]), std::trunc(parts[2]), std::trunc(parts[3]), std::trunc(parts[4]),
        std::trunc(parts[5]), std::trunc(parts[6]), 0 });
    if (local)
        time -= local_offset(time - local_offset(time));
    return clip_time(time);
}

double now_ms()
{
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

Result<Value> date_construct(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    double time = now_ms();
    // One argument is a millisecond count; two or more are local calendar components.
    if (arguments.size() == 1) {
        time = clip_time(TRY(machine.to_number(arguments[0])));
    } else if (arguments.size() > 1) {
        time = TRY(date_from_arguments(machine, arguments, true));
    }
    // The new object takes its prototype from self's prototype member rather than from the stored
    // date_prototype.
    Value prototype = TRY(machine.get_member(self, machine.names().prototype));
    auto* object = machine.heap().allocate<Object>(ObjectKind::Date, prototype.as_object());
    object->set_data(std::make_unique<DateData>(time));
    return Value(object);
}

std::string format_local(double time)
{
    if (std::isnan(time))
        return "Invalid Date";
    static constexpr char const* days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static constexpr char const* months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    double offset = local_offset(time);
    // Fields come from the local wall time, so the offset is added before split. The same offset,
    // in minutes, prints the GMT suffix. For example, -18000000 ms gives -300 minutes and prints
    // GMT-0500.
    Fields f = split(time + offset);
    int minutes = static_cast<int>(offset / 60000);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %d", days[static_cast<int>(f.weekday)],
        months[static_cast<int>(f.month)], static_cast<int>(f.day), static_cast<int>(f.hours), static_cast<int>(f.minutes),
        static_cast<int>(f.seconds), minutes < 0 ? '-' : '+', std::abs(minutes) / 60, std::abs(minutes) % 60,
        static_cast<int>(f.year));
    return buffer;
}

Result<Value> date_call(Machine&, Value const&, std::span<Value const>)
{
    // Called as a plain function, Date ignores its arguments and returns the current time as a
    // string.
    return Value(format_local(now_ms()));
}

Result<Value> date_to_string(Machine&, Value const& self, std::span<Value const>)
{
    auto* date = date_of(self);
    return Value(format_local(date ? date->time : nan));
}

Result<Value> date_value_of(Machine&, Value const& self, std::span<Value const>)
{
    auto* date = date_of(self);
    return Value(date ? date->time : nan);
}

Result<Value> date_utc(Machine& machine, Value const&, std::span<Value const> arguments)
{
    return Value(TRY(date_from_arguments(machine, arguments, false)));
}

Result<Value> timezone_offset(Machine&, Value const& self, std::span<Value const>)
{
    auto* date = date_of(self);
    if (!date || std::isnan(date->time))
        return Value(nan);
    // The offset is reported in minutes with the sign reversed, so a zone one hour east of UTC
    // gives -60.
    return Value(-local_offset(date->time) / 60000);
}

enum class Field { Year, Month, Day, Hours, Minutes, Seconds, Milliseconds, Weekday, ShortYear };

double field_of(Fields const& f, Field field)
{
    switch (field) {
    case Field::Year:
        return f.year;
    case Field::Month:
        return f.month;
    case Field::Day:
        return f.day;
    case Field::Hours:
        return f.hours;
    case Field::Minutes:
        return f.minutes;
    case Field::Seconds:
        return f.seconds;
    case Field::Milliseconds:
        return f.milliseconds;
    case Field::Weekday:
        return f.weekday;
    case Field::ShortYear:
        return f.year - 1900;
    }
    return nan;
}

template<Field field, bool utc>
Result<Value> get_field(Machine&, Value const& self, std::span<Value const>)
{
    auto* date = date_of(self);
    if (!date || std::isnan(date->time))
        return Value(nan);
    // UTC getters split the stored time directly; local getters shift it by the offset in force at
    // that instant first.
    double local = utc ? date->time : date->time + local_offset(date->time);
    return Value(field_of(split(local), field));
}

// Sets a field and the ones after it that the call names (setHours(h, m, s, ms)).
template<Field field, bool utc>
Result<Value> set_field(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* date = date_of(self);
    if (!date)
        return Value(nan);
    // An invalid date is edited as if it held time 0.
    double base = std::isnan(date->time) ? 0 : date->time;
    double offset = utc ? 0 : local_offset(base);
    Fields f = split(base + offset);
    // The first seven Field values index these slots directly; ShortYear maps to the year slot.
    double* slots[] = { &f.year, &f.month, &f.day, &f.hours, &f.minutes, &f.seconds, &f.milliseconds };
    int first = field == Field::ShortYear ? 0 : static_cast<int>(field);
    // How many trailing fields a call may set: year, month and day for Year; month and day for
    // Month; hours through milliseconds for Hours; fewer for later fields; and just one for Day,
    // Milliseconds and ShortYear. For example, setHours(13, 30) sets the hours and minutes and
    // keeps the seconds. Extra arguments are ignored.
    int most = field == Field::Year ? 3 : field == Field::Month ? 2 : field == Field::Hours ? 4 : field == Field::Minutes ? 3
        : field == Field::Seconds                                                                   ? 2
                                                                                                    : 1;
    for (int i = 0; i < most && static_cast<std::size_t>(i) < arguments.size(); ++i) {
        double value = TRY(machine.to_number(arguments[i]));
        if (field == Field::ShortYear && i == 0 && value >= 0 && value <= 99)
            value += 1900;
        *slots[first + i] = std::trunc(value);
    }
    // A call with no arguments puts NaN in the field, which makes join give NaN and leaves the
    // date invalid.
    if (arguments.empty())
        *slots[first] = nan;
    double time = join(f);
    if (!utc)
        time -= local_offset(time - offset);
    date->time = clip_time(time);
    return Value(date->time);
}

Result<Value> set_time(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* date = date_of(self);
    if (!date)
        return Value(nan);
    // A missing argument becomes NaN and makes the date invalid.
    date->time = clip_time(TRY(number_argument(machine, arguments, 0, nan)));
    return Value(date->time);
}

}

void install_date_class(Machine& machine)
{
    Object* prototype = machine.new_object();
    machine.builtins().date_prototype = prototype;
    auto classes = install_class(machine, "Date", date_call, date_construct, prototype);
    // UTC is defined on the constructor, not the prototype, and takes its components as UTC with
    // no offset.
    machine.define_method(classes.constructor, "UTC", date_utc);
    machine.define_method(prototype, "toString", date_to_string);
    machine.define_method(prototype, "valueOf", date_value_of);
    machine.define_method(prototype, "getTime", date_value_of);
    machine.define_method(prototype, "setTime", set_time);
    machine.define_method(prototype, "getTimezoneOffset", timezone_offset);
    machine.define_method(prototype, "getFullYear", get_field<Field::Year, false>);
    machine.define_method(prototype, "getYear", get_field<Field::ShortYear, false>);
    machine.define_method(prototype, "getMonth", get_field<Field::Month, false>);
    machine.define_method(prototype, "getDate", get_field<Field::Day, false>);
    machine.define_method(prototype, "getDay", get_field<Field::Weekday, false>);
    machine.define_method(prototype, "getHours", get_field<Field::Hours, false>);
    machine.define_method(prototype, "getMinutes", get_field<Field::Minutes, false>);
    machine.define_method(prototype, "getSeconds", get_field<Field::Seconds, false>);
    machine.define_method(prototype, "getMilliseconds", get_field<Field::Milliseconds, false>);
    machine.define_method(prototype, "getUTCFullYear", get_field<Field::Year, true>);
    machine.define_method(prototype, "getUTCYear", get_field<Field::ShortYear, true>);
    machine.define_method(prototype, "getUTCMonth", get_field<Field::Month, true>);
    machine.define_method(prototype, "getUTCDate", get_field<Field::Day, true>);
    machine.define_method(prototype, "getUTCDay", get_field<Field::Weekday, true>);
    machine.define_method(prototype, "getUTCHours", get_field<Field::Hours, true>);
    machine.define_method(prototype, "getUTCMinutes", get_field<Field::Minutes, true>);
    machine.define_method(prototype, "getUTCSeconds", get_field<Field::Seconds, true>);
    machine.define_method(prototype, "getUTCMilliseconds", get_field<Field::Milliseconds, true>);
    machine.define_method(prototype, "setFullYear", set_field<Field::Year, false>);
    machine.define_method(prototype, "setYear", set_field<Field::ShortYear, false>);
    machine.define_method(prototype, "setMonth", set_field<Field::Month, false>);
    machine.define_method(prototype, "setDate", set_field<Field::Day, false>);
    machine.define_method(prototype, "setHours", set_field<Field::Hours, false>);
    machine.define_method(prototype, "setMinutes", set_field<Field::Minutes, false>);
    machine.define_method(prototype, "setSeconds", set_field<Field::Seconds, false>);
    machine.define_method(prototype, "setMilliseconds", set_field<Field::Milliseconds, false>);
    machine.define_method(prototype, "setUTCFullYear", set_field<Field::Year, true>);
    machine.define_method(prototype, "setUTCMonth", set_field<Field::Month, true>);
    machine.define_method(prototype, "setUTCDate", set_field<Field::Day, true>);
    machine.define_method(prototype, "setUTCHours", set_field<Field::Hours, true>);
    machine.define_method(prototype, "setUTCMinutes", set_field<Field::Minutes, true>);
    machine.define_method(prototype, "setUTCSeconds", set_field<Field::Seconds, true>);
    machine.define_method(prototype, "setUTCMilliseconds", set_field<Field::Milliseconds, true>);
}

}
