#pragma once

#include <string>
#include <string_view>

namespace quillon {

// A date and time as a count of days since 30 December 1899 with the time as the fraction.
using TDateTime = double;

// The parts of a date-time.
struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// True when year, month and day form a valid Gregorian date (years 1 to 9999).
bool IsValidDate(int year, int month, int day);

// The day number of a date; throws Error when the date is not valid.
TDateTime EncodeDate(int year, int month, int day);

// The fraction of a day of a time; throws Error when the time is not valid.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);

// Like EncodeDate but answers false instead of throwing.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);

// Splits a date-time into its parts (times rounded to the millisecond).
DateParts DecodeDateTime(TDateTime value);

// Days in a month of a year.
int DaysInMonth(int year, int month);

// The current local date and time.
TDateTime Now();

// Formats with a pattern of yyyy, yy, mm, m, dd, d, mmm (month abbreviation), mmmm, hh, h, nn,
// ss, zzz; any other character is copied, text in double or single quotes is copied as it stands.
// "mm" right after hh or h means minutes.
std::string FormatDateTime(std::string_view pattern, TDateTime value);

// Reads yyyymmddhhnnss (exactly 14 digits in groups 4,2,2,2,2,2); 0 when malformed or invalid.
TDateTime ParseCompactDateTime(std::string_view text);

// English month abbreviations "Jan".."Dec" and names "January".."December" (month 1..12).
std::string ShortMonthName(int month);
std::string LongMonthName(int month);

} // namespace quillon
