#include "util/DateTime.h"

#include "util/Error.h"

#include <cmath>
#include <ctime>

namespace quillon {
namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Days from 0001-01-01 to the given date (0001-01-01 = 1).
long DaysFromCivil(int y, int m, int d) {
    long days = 0;
    int py = y - 1;
    days = 365L * py + py / 4 - py / 100 + py / 400;
    static const int cum[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    days += cum[m - 1] + d;
    if (m > 2 && IsLeap(y))
        ++days;
    return days;
}

// DaysFromCivil(1899, 12, 30), as a constant so that dates encoded while other files initialise
// their statics come out right.
constexpr long kDelta = 693594;

const char* const kShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLong[12] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

std::string Pad(int v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), '0');
    return s;
}

} // namespace

int DaysInMonth(int year, int month) {
    static const int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeap(year) ? 29 : d[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (!IsValidDate(year, month, day))
        return false;
    result = static_cast<TDateTime>(DaysFromCivil(year, month, day) - kDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r))
        throw Error("Invalid argument to date encode");
    return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        throw Error("Invalid argument to time encode");
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
}

DateParts DecodeDateTime(TDateTime value) {
    DateParts p;
    // Negative values count days before day 0 with a positive time fraction, as stored.
    double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    long long ms = std::llround(frac * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += value < 0 ? -1 : 1;
    }
    long days = static_cast<long>(whole) + kDelta; // 0001-01-01 = 1
    // Convert a day count back to a civil date.
    long n = days - 1;
    int y400 = static_cast<int>(n / 146097);
    n %= 146097;
    int y100 = static_cast<int>(n / 36524);
    if (y100 == 4)
        y100 = 3;
    n -= y100 * 36524L;
    int y4 = static_cast<int>(n / 1461);
    n %= 1461;
    int y1 = static_cast<int>(n / 365);
    if (y1 == 4)
        y1 = 3;
    n -= y1 * 365L;
    p.year = 400 * y400 + 100 * y100 + 4 * y4 + y1 + 1;
    int m = 1;
    while (n >= DaysInMonth(p.year, m)) {
        n -= DaysInMonth(p.year, m);
        ++m;
    }
    p.month = m;
    p.day = static_cast<int>(n) + 1;
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    return p;
}

TDateTime Now() {
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    std::time_t t = ts.tv_sec;
    std::tm local{};
    localtime_r(&t, &local);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec,
                      static_cast<int>(ts.tv_nsec / 1000000));
}

std::string ShortMonthName(int month) {
    return month >= 1 && month <= 12 ? kShort[month - 1] : "";
}

std::string LongMonthName(int month) {
    return month >= 1 && month <= 12 ? kLong[month - 1] : "";
}

std::string FormatDateTime(std::string_view pat, TDateTime value) {
    DateParts p = DecodeDateTime(value);
    std::string out;
    bool afterHour = false;
    std::size_t i = 0;
    auto count = [&](char c) {
        std::size_t n = 0;
        while (i + n < pat.size() && (pat[i + n] | 0x20) == c)
            ++n;
        return n;
    };
    while (i < pat.size()) {
        char c = pat[i];
        char lc = static_cast<char>(c | 0x20);
        if (c == '"' || c == '\'') {
            auto end = pat.find(c, i + 1);
            if (end == std::string_view::npos)
                end = pat.size();
            out.append(pat.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        std::size_t n;
        switch (lc) {
        case 'y':
            n = count('y');
            out += n <= 2 ? Pad(p.year % 100, 2) : Pad(p.year, 4);
            i += n;
            break;
        case 'm':
            n = count('m');
            if (afterHour && n <= 2) {
                out += n == 1 ? std::to_string(p.minute) : Pad(p.minute, 2);
                afterHour = false;
            } else if (n == 1) {
                out += std::to_string(p.month);
            } else if (n == 2) {
                out += Pad(p.month, 2);
            } else if (n == 3) {
                out += ShortMonthName(p.month);
            } else {
                out += LongMonthName(p.month);
            }
            i += n;
            break;
        case 'd':
            n = count('d');
            out += n == 1 ? std::to_string(p.day) : Pad(p.day, 2);
            i += n;
            break;
        case 'h':
            n = count('h');
            out += n == 1 ? std::to_string(p.hour) : Pad(p.hour, 2);
            afterHour = true;
            i += n;
            continue;
        case 'n':
            n = count('n');
            out += n == 1 ? std::to_string(p.minute) : Pad(p.minute, 2);
            i += n;
            break;
        case 's':
            n = count('s');
            out += n == 1 ? std::to_string(p.second) : Pad(p.second, 2);
            i += n;
            break;
        case 'z':
            n = count('z');
            out += n == 1 ? std::to_string(p.millisecond) : Pad(p.millisecond, 3);
            i += n;
            break;
        default:
            out.push_back(c);
            ++i;
            continue;
        }
        if (lc != 'h' && lc != ':' && lc != ' ')
            afterHour = lc == 'h';
    }
    return out;
}

TDateTime ParseCompactDateTime(std::string_view text) {
    static const int widths[6] = {4, 2, 2, 2, 2, 2};
    int values[6];
    std::size_t pos = 0;
    for (int k = 0; k < 6; ++k) {
        if (pos + widths[k] > text.size())
            return 0;
        int v = 0;
        for (int j = 0; j < widths[k]; ++j) {
            char c = text[pos + j];
            if (c < '0' || c > '9')
                return 0;
            v = v * 10 + (c - '0');
        }
        values[k] = v;
        pos += widths[k];
    }
    TDateTime d;
    if (!TryEncodeDate(values[0], values[1], values[2], d))
        return 0;
    if (values[3] > 23 || values[4] > 59 || values[5] > 59)
        return 0;
    return d + EncodeTime(values[3], values[4], values[5]);
}

} // namespace quillon
