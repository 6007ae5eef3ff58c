/*
 * Gives an SQLite connection the T-SQL functions it lacks, under names starting with T_.
 * registerSqliteFunctions() must be called on an open connection before any statement uses them.
 * Each function reads its arguments through shared helpers that turn SQLite values into text,
 * whole numbers or a Stamp, and writes one result or one error to the context. A helper that
 * returns false has already set the error, so its caller just returns. Dates are computed as
 * seconds counted from Julian day 0 and go back to SQLite as text. A NULL argument makes the
 * result NULL, except in T_CONCAT.
 */
#include "platform/SqliteFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace Sql {
namespace {

// A point in time as SQL Server's datetime, without fractions: a date and seconds since midnight.
struct Stamp
{
    // Invalid by default, which inRange() rejects.
    QDate date;
    // From 0 to 86399 in each Stamp that parseStamp() or fromSeconds() builds.
    int secs = 0;
};

constexpr qint64 secsPerDay = 86400;

qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division cuts toward zero, so -1 / 7 is 0; one is taken off when the signs differ and a
    // remainder is left, which gives -1.
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

qint64 toSeconds(const Stamp &s)
{
    return s.date.toJulianDay() * secsPerDay + s.secs;
}

Stamp fromSeconds(qint64 t)
{
    // Rounding down keeps the seconds positive: t = -1 is second 86399 of day -1.
    const qint64 day = floorDiv(t, secsPerDay);
    return {QDate::fromJulianDay(day), int(t - day * secsPerDay)};
}

bool inRange(const Stamp &s)
{
    // Four digits are all the year has in the stored form, so later or negative years could not be
    // read back.
    return s.date.isValid() && s.date.year() >= 1 && s.date.year() <= 9999;
}

QString format(const Stamp &s, const char *dateFormat = "yyyy-MM-dd", const char *separator = " ",
               const char *timeFormat = "hh:mm:ss")
{
    QString text;
    // An empty date or time format leaves that part out, while the separator is always added;
    // styles with one part therefore give an empty separator.
    if (*dateFormat)
        text += s.date.toString(QLatin1StringView(dateFormat));
    text += QLatin1StringView(separator);
    // The fraction of a Stamp is gone, so a format with .zzz always shows .000.
    if (*timeFormat)
        text += QTime::fromMSecsSinceStartOfDay(s.secs * 1000).toString(QLatin1StringView(timeFormat));
    return text;
}

// The stored forms 'yyyy-MM-dd[ hh:mm[:ss[.fff]]]' with '-' or '/' (and 'T' before the time).
// Lenient, as when SQL Server converts text to datetime: also '.', 'yyyyMMdd', and '' = 1900-01-01.
std::optional<Stamp> parseStamp(const QString &input, bool lenient)
{
    const QString s = input.trimmed();
    if (lenient && s.isEmpty())
        return Stamp{QDate(1900, 1, 1), 0};
    // The \2 demands the same separator twice, so 2023-06/09 does not match.
    static const QRegularExpression separated(QStringLiteral(
        R"(^(\d{4})([-/.])(\d{1,2})\2(\d{1,2})(?:(?: +|T)(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d{1,9})?)?)?$)"));
    static const QRegularExpression compact(QStringLiteral(
        R"(^(\d{4})(\d{2})(\d{2})(?: +(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d{1,9})?)?)?$)"));
    QRegularExpressionMatch m = separated.match(s);
    // The separator takes up a capture in the first pattern: month, day and hour are captures 3, 4
    // and 5 there, but 2, 3 and 4 in the compact one.
    int field = 3; // first capture after the year of the date's month
    if (m.hasMatch()) {
        if (!lenient && m.capturedView(2) == u".")
            return std::nullopt;
    } else if (lenient && (m = compact.match(s)).hasMatch()) {
        field = 2;
    } else {
        return std::nullopt;
    }
    const QDate date(m.capturedView(1).toInt(), m.capturedView(field).toInt(),
                     m.capturedView(field + 1).toInt());
    // Parts that are absent capture nothing and read as 0, so a date alone means midnight. A
    // fraction is accepted by the pattern but dropped.
    const int h = m.capturedView(field + 2).toInt();
    const int min = m.capturedView(field + 3).toInt();
    const int sec = m.capturedView(field + 4).toInt();
    // The patterns check only the number of digits; 2023-02-30 or 25:00 is turned down here.
    if (!date.isValid() || h > 23 || min > 59 || sec > 59)
        return std::nullopt;
    return Stamp{date, h * 3600 + min * 60 + sec};
}

QString numberText(double d)
{
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 gives 0.3, and 2.0
    // gives 2.
    return QString::number(d, 'g', 15);
}

// A value as text; numbers as SQL Server shows them (no '.0' on whole reals).
QString textOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    default: {
        // The text must be fetched before its length, since fetching may convert the value and the
        // length has to be that of the UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return QString::fromUtf8(text, sqlite3_value_bytes(v));
    }
    }
}

void fail(sqlite3_context *ctx, const QString &message)
{
    // SQLite makes its own copy of the message, so the temporary may go away.
    sqlite3_result_error(ctx, message.toUtf8().constData(), -1);
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before utf8 is destroyed.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

// A number argument truncated toward zero; false (with the error set) when it is not a number.
bool wholeArg(sqlite3_context *ctx, sqlite3_value *v, qint64 &out)
{
    double d = 0;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        // Integers are taken directly, because a double cannot hold all of them exactly above
        // 2^53.
        out = sqlite3_value_int64(v);
        return true;
    case SQLITE_FLOAT:
        d = sqlite3_value_double(v);
        break;
    default: {
        bool ok = false;
        d = textOf(v).trimmed().toDouble(&ok);
        if (!ok) {
            fail(ctx, QStringLiteral("Conversion failed when converting the value '%1' to data type int.")
                          .arg(textOf(v)));
            return false;
        }
    }
    }
    d = std::trunc(d);
    // Written as a negated range so that NaN, which fails every comparison, is rejected too. The
    // bounds lie just inside the 64-bit range, which keeps the cast below defined.
    if (!(d >= -9.2e18 && d <= 9.2e18)) {
        fail(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type int."));
        return false;
    }
    out = qint64(d);
    return true;
}

// A value as a datetime: text in the forms parseStamp() reads leniently, or a number of days
// since 1900-01-01 as SQL Server takes it. False (with the error set) when it is neither.
bool stampArg(sqlite3_context *ctx, sqlite3_value *v, Stamp &out)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double days = sqlite3_value_double(v);
        // Keeps the multiplication far from overflow while leaving room for the year 9999, some
        // 2.96 million days after 1900; inRange() then draws the exact line.
        if (std::abs(days) < 4.0e6) {
            // The fraction of the number is the time of day, rounded to the second: 1.5 is
            // 1900-01-02 12:00:00.
            out = fromSeconds(QDate(1900, 1, 1).toJulianDay() * secsPerDay
                              + std::llround(days * secsPerDay));
            if (inRange(out))
                return true;
        }
        fail(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type datetime."));
        return false;
    }
    const QString text = textOf(v);
    if (const auto stamp = parseStamp(text, true)) {
        out = *stamp;
        return true;
    }
    fail(ctx, QStringLiteral("Conversion failed when converting date and/or time from character "
                             "string: '%1'.").arg(text));
    return false;
}

// ---- dates ---------------------------------------------------------------------------------

enum class Part { Year, Quarter, Month, Week, Day, Hour, Minute, Second, Unknown };

Part partOf(sqlite3_value *v)
{
    static const QList<std::pair<QStringList, Part>> parts = {
        {{QStringLiteral("year"), QStringLiteral("yy"), QStringLiteral("yyyy")}, Part::Year},
        {{QStringLiteral("quarter"), QStringLiteral("qq"), QStringLiteral("q")}, Part::Quarter},
        {{QStringLiteral("month"), QStringLiteral("mm"), QStringLiteral("m")}, Part::Month},
        {{QStringLiteral("week"), QStringLiteral("wk"), QStringLiteral("ww")}, Part::Week},
        // dayofyear and weekday step by days in DATEADD and DATEDIFF, as SQL Server does.
        {{QStringLiteral("day"), QStringLiteral("dd"), QStringLiteral("d"), QStringLiteral("dayofyear"),
          QStringLiteral("dy"), QStringLiteral("y"), QStringLiteral("weekday"), QStringLiteral("dw"),
          QStringLiteral("w")},
         Part::Day},
        {{QStringLiteral("hour"), QStringLiteral("hh")}, Part::Hour},
        {{QStringLiteral("minute"), QStringLiteral("mi"), QStringLiteral("n")}, Part::Minute},
        {{QStringLiteral("second"), QStringLiteral("ss"), QStringLiteral("s")}, Part::Second},
    };
    // Case and outer blanks do not matter. Note that m means month, while minute is mi or n.
    const QString name = textOf(v).trimmed().toLower();
    for (const auto &[names, part] : parts) {
        if (names.contains(name))
            return part;
    }
    return Part::Unknown;
}

// T_DATEADD(part, n, d): d moved by n parts; months clamp the day (01-31 + 1 month = 02-28).
void dateAdd(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Tested before anything else, so a NULL argument gives NULL even if another argument is
    // invalid.
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const Part part = partOf(argv[0]);
    qint64 n = 0;
    Stamp s;
    if (part == Part::Unknown)
        return fail(ctx, QStringLiteral("T_DATEADD: unsupported date part '%1'.").arg(textOf(argv[0])));
    if (!wholeArg(ctx, argv[1], n) || !stampArg(ctx, argv[2], s))
        return;
    // With n at most 2^40, n times the seconds of a week is about 6.6e17 and fits in 64 bits.
    if (std::abs(n) > qint64(1) << 40)
        return fail(ctx, QStringLiteral("Adding a value to a 'datetime' column caused an overflow."));
    // Indexed by the value of Part, so its order must follow the enum. The first three entries are
    // never read, as years, quarters and months have no fixed length and are moved by calendar
    // below.
    static const qint64 unitSeconds[] = {0, 0, 0, 7 * secsPerDay, secsPerDay, 3600, 60, 1};
    if (part == Part::Year || part == Part::Quarter || part == Part::Month) {
        const qint64 months = n * (part == Part::Year ? 12 : part == Part::Quarter ? 3 : 1);
        // The limit of 10000 years makes the cast to int harmless. Beyond it the date is made
        // invalid, so that the range check below reports the overflow.
        if (std::abs(months) < 12 * 10000)
            s.date = s.date.addMonths(int(months));
        else
            s.date = QDate();
    } else {
        s = fromSeconds(toSeconds(s) + n * unitSeconds[int(part)]);
    }
    if (!inRange(s))
        return fail(ctx, QStringLiteral("Adding a value to a 'datetime' column caused an overflow."));
    resultText(ctx, format(s));
}

// T_DATEDIFF(part, a, b): the number of part boundaries crossed from a to b, as SQL Server counts.
void dateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const Part part = partOf(argv[0]);
    Stamp a, b;
    if (part == Part::Unknown)
        return fail(ctx, QStringLiteral("T_DATEDIFF: unsupported date part '%1'.").arg(textOf(argv[0])));
    if (!stampArg(ctx, argv[1], a) || !stampArg(ctx, argv[2], b))
        return;
    // Only year and month count: from 2023-12-31 to 2024-01-01 is one month.
    const qint64 months = (b.date.year() - a.date.year()) * 12 + b.date.month() - a.date.month();
    const qint64 secs = toSeconds(b) - toSeconds(a);
    // Counts the multiples of a unit between the two times. From 10:59:59 to 11:00:00 is one hour,
    // from 10:00:00 to 10:59:59 none.
    auto boundaries = [&](qint64 unit) {
        return floorDiv(toSeconds(b), unit) - floorDiv(toSeconds(a), unit);
    };
    qint64 result = 0;
    switch (part) {
    case Part::Year:
        result = b.date.year() - a.date.year();
        break;
    case Part::Quarter:
        // Numbers the quarters without a break over the years: March 2023 is 24278 / 3 = 8092 and
        // April 24279 / 3 = 8093, so one boundary lies between them.
        result = floorDiv(b.date.year() * 12 + b.date.month() - 1, 3)
                 - floorDiv(a.date.year() * 12 + a.date.month() - 1, 3);
        break;
    case Part::Month:
        result = months;
        break;
    case Part::Week: // weeks start on Sunday; Julian day 0 is a Monday
        // Adding 1 makes the number divisible by 7 on Sundays: day 5, a Saturday, gives 6 / 7 = 0,
        // and day 6 gives 7 / 7 = 1.
        result = floorDiv(b.date.toJulianDay() + 1, 7) - floorDiv(a.date.toJulianDay() + 1, 7);
        break;
    case Part::Day:
        // Counts midnights, whatever the time of day on either side.
        result = a.date.daysTo(b.date);
        break;
    case Part::Hour:
        result = boundaries(3600);
        break;
    case Part::Minute:
        result = boundaries(60);
        break;
    case Part::Second:
    // Unknown was refused above and is listed only to complete the switch.
    case Part::Unknown:
        result = secs;
        break;
    }
    sqlite3_result_int64(ctx, result);
}

// Field picks the part: 0 the year, 1 the month, any other value the day.
template<int Field>
void datePart(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    Stamp s;
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    if (!stampArg(ctx, argv[0], s))
        return;
    sqlite3_result_int(ctx, Field == 0 ? s.date.year() : Field == 1 ? s.date.month() : s.date.day());
}

void getDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    // The local clock is read once, so date and time belong to the same moment even around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    resultText(ctx, format({now.date(), now.time().msecsSinceStartOfDay() / 1000}));
}

// ---- CONVERT -------------------------------------------------------------------------------

struct Target
{
    // Remains Unknown for a type name that targetOf() does not recognise, which convert() reports
    // as an error.
    enum Kind { Text, DateTime, Date, Integer, Decimal, Float, Unknown } kind = Unknown;
    int length = 0; // text: characters kept, 0 = all
    int scale = 0;  // decimal: digits after the point
    qint64 min = 0, max = 0; // integer range
};

Target targetOf(const QString &typeName)
{
    const QString name = typeName.toLower().remove(u' ');
    const QString base = name.section(u'(', 0, 0);
    // Decimal(18, 2) gives the base decimal and the parameters 18 and 2. Missing parameters and
    // the word max read as 0.
    QStringList params = name.section(u'(', 1).remove(u')').split(u',', Qt::SkipEmptyParts);
    const int first = params.value(0).toInt();
    static const QStringList texts = {QStringLiteral("varchar"), QStringLiteral("nvarchar"),
                                      QStringLiteral("char"), QStringLiteral("nchar"),
                                      QStringLiteral("text"), QStringLiteral("ntext")};
    Target t;
    if (texts.contains(base)) {
        t.kind = Target::Text;
        t.length = first; // 0 for max or no length
    } else if (base == u"datetime" || base == u"smalldatetime" || base == u"datetime2") {
        t.kind = Target::DateTime;
    } else if (base == u"date") {
        t.kind = Target::Date;
    } else if (base == u"bigint") {
        t = {Target::Integer, 0, 0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    } else if (base == u"int") {
        t = {Target::Integer, 0, 0, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    } else if (base == u"smallint") {
        t = {Target::Integer, 0, 0, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    } else if (base == u"tinyint") {
        t = {Target::Integer, 0, 0, 0, 255};
    } else if (base == u"decimal" || base == u"numeric") {
        t.kind = Target::Decimal;
        // Only the scale is used, the precision is not checked; decimal(18) has scale 0 and rounds
        // to whole numbers.
        t.scale = params.value(1).toInt();
    } else if (base == u"money" || base == u"smallmoney") {
        t.kind = Target::Decimal;
        t.scale = 4;
    } else if (base == u"float" || base == u"real") {
        t.kind = Target::Float;
    }
    return t;
}

// Date styles of CONVERT to text: date format, separator, time format.
struct Style
{
    // The number given as third argument of CONVERT. An empty format string means that part is not
    // shown.
    int code;
    const char *date, *separator, *time;
};

constexpr Style styles[] = {
    {20, "yyyy-MM-dd", " ", "hh:mm:ss"}, {120, "yyyy-MM-dd", " ", "hh:mm:ss"},
    {21, "yyyy-MM-dd", " ", "hh:mm:ss.zzz"}, {121, "yyyy-MM-dd", " ", "hh:mm:ss.zzz"},
    {126, "yyyy-MM-dd", "T", "hh:mm:ss"}, {23, "yyyy-MM-dd", "", ""},
    {102, "yyyy.MM.dd", "", ""}, {111, "yyyy/MM/dd", "", ""}, {112, "yyyyMMdd", "", ""},
    {101, "MM/dd/yyyy", "", ""}, {103, "dd/MM/yyyy", "", ""}, {104, "dd.MM.yyyy", "", ""},
    {105, "dd-MM-yyyy", "", ""}, {110, "MM-dd-yyyy", "", ""},
    {8, "", "", "hh:mm:ss"}, {24, "", "", "hh:mm:ss"}, {108, "", "", "hh:mm:ss"},
};

bool numberOf(sqlite3_context *ctx, sqlite3_value *v, const QString &type, double &out)
{
    // Numbers pass as they are; other values must read as a number in full once outer blanks are
    // trimmed.
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        return true;
    }
    bool ok = false;
    out = textOf(v).trimmed().toDouble(&ok);
    if (!ok)
        fail(ctx, QStringLiteral("Error converting data type varchar '%1' to %2.").arg(textOf(v), type));
    return ok;
}

// T_CONVERT(type, value[, style]): CONVERT(type, value[, style]) on stored values.
void convert(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // This covers the style as well, so a NULL style gives NULL.
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString typeName = textOf(argv[0]);
    const Target target = targetOf(typeName);
    sqlite3_value *value = argv[1];
    switch (target.kind) {
    case Target::Text: {
        QString text = textOf(value);
        // Only text in the strict stored form is treated as a date. Numbers and text such as
        // 20230609 or 2023.06.09 are passed on as they are, whatever the style.
        if (sqlite3_value_type(value) == SQLITE_TEXT) {
            if (const auto stamp = parseStamp(text, false)) {
                // Without a style, dates take the stored form of style 120.
                const int code = argc > 2 ? sqlite3_value_int(argv[2]) : 120;
                const Style *style = std::find_if(std::begin(styles), std::end(styles),
                                                  [code](const Style &s) { return s.code == code; });
                if (style == std::end(styles))
                    return fail(ctx, QStringLiteral("T_CONVERT: unsupported date style %1.").arg(code));
                text = format(*stamp, style->date, style->separator, style->time);
            }
        }
        // The cut comes after formatting: 2023-06-09 14:05:00 as varchar(10) with style 120 gives
        // 2023-06-09.
        return resultText(ctx, target.length > 0 ? text.left(target.length) : text);
    }
    case Target::DateTime:
    case Target::Date: {
        Stamp s;
        if (!stampArg(ctx, value, s))
            return;
        // A date is still written with a time, 00:00:00, so it compares equal to a datetime at
        // midnight.
        if (target.kind == Target::Date)
            s.secs = 0;
        return resultText(ctx, format(s));
    }
    case Target::Integer: {
        // In each numeric branch a value outside the type's range falls through to the overflow
        // error after them.
        if (sqlite3_value_type(value) == SQLITE_INTEGER) {
            const qint64 i = sqlite3_value_int64(value);
            if (i >= target.min && i <= target.max)
                return sqlite3_result_int64(ctx, i);
        } else if (sqlite3_value_type(value) == SQLITE_FLOAT) {
            const double d = std::trunc(sqlite3_value_double(value));
            // Compared with max + 1 and strictly, because the largest bigint becomes 2^63 as a
            // double, and casting that value back would overflow.
            if (d >= double(target.min) && d < double(target.max) + 1.0)
                return sqlite3_result_int64(ctx, qint64(d));
        } else {
            // Text must hold a whole number ('' counts as 0), as in SQL Server.
            const QString text = textOf(value).trimmed();
            // The number 12.5 is cut to 12 above, but the text '12.5' is an error here.
            bool ok = text.isEmpty();
            const qint64 i = ok ? 0 : text.toLongLong(&ok);
            if (!ok)
                return fail(ctx, QStringLiteral("Conversion failed when converting the varchar "
                                                "value '%1' to data type %2.").arg(text, typeName));
            if (i >= target.min && i <= target.max)
                return sqlite3_result_int64(ctx, i);
        }
        return fail(ctx, QStringLiteral("Arithmetic overflow error converting expression to data "
                                        "type %1.").arg(typeName));
    }
    case Target::Decimal: {
        double d = 0;
        if (!numberOf(ctx, value, typeName, d))
            return;
        // Rounds half away from zero; the detour through 15 digits takes 2.675 as written.
        const double scale = std::pow(10.0, target.scale);
        // In binary 2.675 * 100 comes out just below 267.5 and would round down; with 15 digits it
        // is 267.5 again, which rounds to 268 and gives 2.68.
        const double scaled = numberText(d * scale).toDouble();
        return sqlite3_result_double(ctx, std::round(scaled) / scale);
    }
    case Target::Float: {
        double d = 0;
        if (numberOf(ctx, value, typeName, d))
            sqlite3_result_double(ctx, d);
        return;
    }
    case Target::Unknown:
        break;
    }
    fail(ctx, QStringLiteral("T_CONVERT: unsupported type '%1'.").arg(typeName));
}

// ---- text ----------------------------------------------------------------------------------

// T_LEN(s): characters without the trailing blanks, as SQL Server's LEN.
void len(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString text = textOf(argv[0]);
    qsizetype n = text.size();
    // Only spaces are dropped, not tabs or line breaks: 'ab  ' has length 2, a text of spaces 0.
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    sqlite3_result_int64(ctx, n);
}

// One body for T_LEFT and T_RIGHT. A count beyond the length gives the whole text, 0 gives an
// empty one, and a negative count is an error.
template<bool Left>
void side(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    qint64 n = 0;
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    if (!wholeArg(ctx, argv[1], n))
        return;
    if (n < 0)
        return fail(ctx, QStringLiteral("Invalid length parameter passed to the %1 function.")
                             .arg(QLatin1StringView(Left ? "left" : "right")));
    const QString text = textOf(argv[0]);
    resultText(ctx, Left ? text.left(n) : text.right(n));
}

// T_CHARINDEX(find, s[, start]): 1-based position of find in s from start, 0 when absent.
void charIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    qint64 start = 1;
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    if (argc > 2 && !wholeArg(ctx, argv[2], start))
        return;
    const QString find = textOf(argv[0]);
    const QString text = textOf(argv[1]);
    // A start below 1 counts as 1. For 'b' in 'abcb' from 3, the search begins at index 2, finds
    // index 3 and returns 4.
    const qsizetype from = qMax<qint64>(start, 1) - 1;
    // An empty search text or a start behind the end counts as not found, and -1 + 1 then gives
    // the 0.
    const qsizetype at = find.isEmpty() || from >= text.size() ? -1 : text.indexOf(find, from);
    sqlite3_result_int64(ctx, at + 1);
}

// T_CONCAT(...): the arguments as text, NULL as ''.
void concat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Never NULL: with nothing but NULL arguments the result is an empty text.
    QString text;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            text += textOf(argv[i]);
    }
    resultText(ctx, text);
}

} // namespace

bool registerSqliteFunctions(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    // The type name must match before the cast below, as other database drivers hand out handles
    // of other types.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    // The variant holds the pointer itself, so its data is a pointer to a pointer and is
    // dereferenced once.
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    if (!sqlite)
        return false;

    using Fn = void (*)(sqlite3_context *, int, sqlite3_value **);
    struct Function
    {
        const char *name;
        // The number of arguments SQLite accepts for this entry, -1 for any number.
        int argc;
        Fn fn;
        // A deterministic function may be evaluated once and its result reused, which would be
        // wrong for the clock in T_GETDATE.
        bool deterministic = true;
    };
    // SQLite tells functions of the same name apart by their argument count, so one with an
    // optional argument is listed twice and looks at argc itself.
    const Function functions[] = {
        {"T_LEN", 1, len},
        {"T_LEFT", 2, side<true>},
        {"T_RIGHT", 2, side<false>},
        {"T_CHARINDEX", 2, charIndex},
        {"T_CHARINDEX", 3, charIndex},
        {"T_CONCAT", -1, concat},
        {"T_GETDATE", 0, getDate, false},
        {"T_YEAR", 1, datePart<0>},
        {"T_MONTH", 1, datePart<1>},
        {"T_DAY", 1, datePart<2>},
        {"T_CONVERT", 2, convert},
        {"T_CONVERT", 3, convert},
        {"T_DATEADD", 3, dateAdd},
        {"T_DATEDIFF", 3, dateDiff},
    };
    for (const Function &f : functions) {
        // SQLITE_INNOCUOUS lets views and triggers of the schema call the functions whatever the
        // trusted_schema setting is.
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The functions belong to this one connection and are gone when it closes. After a
        // failure, those registered before it remain.
        if (sqlite3_create_function_v2(sqlite, f.name, f.argc, flags, nullptr, f.fn, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace Sql
