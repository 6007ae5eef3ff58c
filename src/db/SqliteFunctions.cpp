#include "db/SqliteFunctions.h"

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
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace Sql {
namespace {

// A point in time as SQL Server's datetime, without fractions: a date and seconds since midnight.
struct Stamp
{
    QDate date;
    int secs = 0;
};

constexpr qint64 secsPerDay = 86400;

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

qint64 toSeconds(const Stamp &s)
{
    return s.date.toJulianDay() * secsPerDay + s.secs;
}

Stamp fromSeconds(qint64 t)
{
    const qint64 day = floorDiv(t, secsPerDay);
    return {QDate::fromJulianDay(day), int(t - day * secsPerDay)};
}

bool inRange(const Stamp &s)
{
    return s.date.isValid() && s.date.year() >= 1 && s.date.year() <= 9999;
}

QString format(const Stamp &s, const char *dateFormat = "yyyy-MM-dd", const char *separator = " ",
               const char *timeFormat = "hh:mm:ss")
{
    QString text;
    if (*dateFormat)
        text += s.date.toString(QLatin1StringView(dateFormat));
    text += QLatin1StringView(separator);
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
    static const QRegularExpression separated(QStringLiteral(
        R"(^(\d{4})([-/.])(\d{1,2})\2(\d{1,2})(?:(?: +|T)(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d{1,9})?)?)?$)"));
    static const QRegularExpression compact(QStringLiteral(
        R"(^(\d{4})(\d{2})(\d{2})(?: +(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d{1,9})?)?)?$)"));
    QRegularExpressionMatch m = separated.match(s);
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
    const int h = m.capturedView(field + 2).toInt();
    const int min = m.capturedView(field + 3).toInt();
    const int sec = m.capturedView(field + 4).toInt();
    if (!date.isValid() || h > 23 || min > 59 || sec > 59)
        return std::nullopt;
    return Stamp{date, h * 3600 + min * 60 + sec};
}

QString numberText(double d)
{
    return QString::number(d, 'g', 15);
}

// Rounds half away from zero; the detour through 15 digits takes 2.675 as written.
double roundedTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(numberText(value * scale).toDouble()) / scale;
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
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return QString::fromUtf8(text, sqlite3_value_bytes(v));
    }
    }
}

void fail(sqlite3_context *ctx, const QString &message)
{
    sqlite3_result_error(ctx, message.toUtf8().constData(), -1);
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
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
        if (std::abs(days) < 4.0e6) {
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
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const Part part = partOf(argv[0]);
    qint64 n = 0;
    Stamp s;
    if (part == Part::Unknown)
        return fail(ctx, QStringLiteral("T_DATEADD: unsupported date part '%1'.").arg(textOf(argv[0])));
    if (!wholeArg(ctx, argv[1], n) || !stampArg(ctx, argv[2], s))
        return;
    // The number is an int in SQL Server; in that range no step below overflows 64 bits.
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return fail(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type int."));
    static const qint64 unitSeconds[] = {0, 0, 0, 7 * secsPerDay, secsPerDay, 3600, 60, 1};
    if (part == Part::Year || part == Part::Quarter || part == Part::Month) {
        const qint64 months = n * (part == Part::Year ? 12 : part == Part::Quarter ? 3 : 1);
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
    const qint64 months = (b.date.year() - a.date.year()) * 12 + b.date.month() - a.date.month();
    const qint64 secs = toSeconds(b) - toSeconds(a);
    auto boundaries = [&](qint64 unit) {
        return floorDiv(toSeconds(b), unit) - floorDiv(toSeconds(a), unit);
    };
    qint64 result = 0;
    switch (part) {
    case Part::Year:
        result = b.date.year() - a.date.year();
        break;
    case Part::Quarter:
        result = floorDiv(b.date.year() * 12 + b.date.month() - 1, 3)
                 - floorDiv(a.date.year() * 12 + a.date.month() - 1, 3);
        break;
    case Part::Month:
        result = months;
        break;
    case Part::Week: // weeks start on Sunday; Julian day 0 is a Monday
        result = floorDiv(b.date.toJulianDay() + 1, 7) - floorDiv(a.date.toJulianDay() + 1, 7);
        break;
    case Part::Day:
        result = a.date.daysTo(b.date);
        break;
    case Part::Hour:
        result = boundaries(3600);
        break;
    case Part::Minute:
        result = boundaries(60);
        break;
    case Part::Second:
    case Part::Unknown:
        result = secs;
        break;
    }
    if (result < std::numeric_limits<qint32>::min() || result > std::numeric_limits<qint32>::max())
        return fail(ctx, QStringLiteral("The datediff function resulted in an overflow. The number of dateparts "
                                        "separating two date/time instances is too large. Try to use datediff "
                                        "with a less precise datepart."));
    sqlite3_result_int64(ctx, result);
}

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
    const QDateTime now = QDateTime::currentDateTime();
    resultText(ctx, format({now.date(), now.time().msecsSinceStartOfDay() / 1000}));
}

// ---- CONVERT -------------------------------------------------------------------------------

struct Target
{
    enum Kind { Text, DateTime, Date, Integer, Decimal, Float, Unknown } kind = Unknown;
    int length = 0; // text: characters kept, 0 = all
    int scale = 0;  // decimal: digits after the point
    qint64 min = 0, max = 0; // integer range
    bool padded = false;     // char(n): blanks up to n
};

Target targetOf(const QString &typeName)
{
    const QString name = typeName.toLower().remove(u' ');
    const QString base = name.section(u'(', 0, 0);
    QStringList params = name.section(u'(', 1).remove(u')').split(u',', Qt::SkipEmptyParts);
    const int first = params.value(0).toInt();
    static const QStringList texts = {QStringLiteral("varchar"), QStringLiteral("nvarchar"),
                                      QStringLiteral("char"), QStringLiteral("nchar"),
                                      QStringLiteral("text"), QStringLiteral("ntext")};
    Target t;
    if (texts.contains(base)) {
        t.kind = Target::Text;
        // No length means 30 in CAST and CONVERT; max (and text) means no limit.
        t.length = name.contains(u'(') || base.endsWith(u"text") ? first : 30;
        t.padded = base == u"char" || base == u"nchar";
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
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString typeName = textOf(argv[0]);
    const Target target = targetOf(typeName);
    sqlite3_value *value = argv[1];
    switch (target.kind) {
    case Target::Text: {
        QString text = textOf(value);
        if (sqlite3_value_type(value) == SQLITE_TEXT) {
            if (const auto stamp = parseStamp(text, false)) {
                const qint64 code = argc > 2 ? sqlite3_value_int64(argv[2]) : 120; // not cut to 32 bits
                const Style *style = std::find_if(std::begin(styles), std::end(styles),
                                                  [code](const Style &s) { return s.code == code; });
                if (style == std::end(styles))
                    return fail(ctx, QStringLiteral("T_CONVERT: unsupported date style %1.").arg(code));
                text = format(*stamp, style->date, style->separator, style->time);
            }
        }
        if (target.length > 0)
            text = target.padded ? text.leftJustified(target.length, u' ', true) : text.left(target.length);
        return resultText(ctx, text);
    }
    case Target::DateTime:
    case Target::Date: {
        Stamp s;
        if (!stampArg(ctx, value, s))
            return;
        if (target.kind == Target::Date)
            s.secs = 0;
        return resultText(ctx, format(s));
    }
    case Target::Integer: {
        if (sqlite3_value_type(value) == SQLITE_INTEGER) {
            const qint64 i = sqlite3_value_int64(value);
            if (i >= target.min && i <= target.max)
                return sqlite3_result_int64(ctx, i);
        } else if (sqlite3_value_type(value) == SQLITE_FLOAT) {
            const double d = std::trunc(sqlite3_value_double(value));
            if (d >= double(target.min) && d < double(target.max) + 1.0)
                return sqlite3_result_int64(ctx, qint64(d));
        } else {
            // Text must hold a whole number ('' counts as 0), as in SQL Server.
            const QString text = textOf(value).trimmed();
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
        d = roundedTo(d, target.scale);
        if (!std::isfinite(d))
            return fail(ctx, QStringLiteral("Arithmetic overflow error converting float to data type numeric."));
        return sqlite3_result_double(ctx, d);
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
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    sqlite3_result_int64(ctx, n);
}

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
    const qsizetype from = qMax<qint64>(start, 1) - 1;
    const qsizetype at = find.isEmpty() || from >= text.size() ? -1 : text.indexOf(find, from);
    sqlite3_result_int64(ctx, at + 1);
}

// T_CONCAT(...): the arguments as text, NULL as ''.
void concat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QString text;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            text += textOf(argv[i]);
    }
    resultText(ctx, text);
}

// T_SUBSTRING(s, start, length): the characters at positions start .. start + length - 1 that
// exist, as SQL Server counts them (SUBSTRING('abcdef', -1, 4) = 'ab').
void substring(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    qint64 start = 0, length = 0;
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    if (!wholeArg(ctx, argv[1], start) || !wholeArg(ctx, argv[2], length))
        return;
    if (length < 0)
        return fail(ctx, QStringLiteral("Invalid length parameter passed to the substring function."));
    const QString text = textOf(argv[0]);
    const qint64 from = qMax<qint64>(start, 1);
    qint64 end = 0; // one past the last; a sum past 64 bits lies past the text's end
    const qint64 to = __builtin_add_overflow(start, length, &end) ? text.size() + 1 : qMin<qint64>(end, text.size() + 1);
    resultText(ctx, to > from ? text.mid(from - 1, to - from) : QString());
}

// T_REPLICATE(s, n): s n times; NULL for a negative n. Cut at 8 000 characters as a varchar.
void replicate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    qint64 times = 0;
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    if (!wholeArg(ctx, argv[1], times))
        return;
    if (times < 0)
        return sqlite3_result_null(ctx);
    const QString text = textOf(argv[0]);
    constexpr qint64 limit = 8000;
    const qint64 kept = text.isEmpty() ? 0 : qMin<qint64>(times, limit / text.size() + 1);
    resultText(ctx, text.repeated(kept).left(limit));
}

// T_STUFF(s, start, length, insert): s with length characters from start replaced by insert;
// NULL when start is outside s or length is negative.
void stuff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    qint64 start = 0, length = 0;
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    if (!wholeArg(ctx, argv[1], start) || !wholeArg(ctx, argv[2], length))
        return;
    const QString text = textOf(argv[0]);
    if (start < 1 || start > text.size() || length < 0)
        return sqlite3_result_null(ctx);
    const QString insert = sqlite3_value_type(argv[3]) == SQLITE_NULL ? QString() : textOf(argv[3]);
    const qint64 kept = length < text.size() - (start - 1) ? start - 1 + length : text.size(); // first after the cut
    resultText(ctx, text.left(start - 1) + insert + text.mid(kept));
}

// T_STR(number[, length[, decimals]]): right-aligned in length (10) characters with decimals (0)
// places, fewer places when they do not fit, and asterisks when the whole part does not.
void str(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    qint64 length = 10, decimals = 0;
    double value = 0;
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    if (!numberOf(ctx, argv[0], QStringLiteral("float"), value)
        || (argc > 1 && !wholeArg(ctx, argv[1], length)) || (argc > 2 && !wholeArg(ctx, argv[2], decimals)))
        return;
    if (length <= 0 || length > 8000 || decimals < 0)
        return sqlite3_result_null(ctx);
    for (int places = int(qMin<qint64>(decimals, 16)); places >= 0; --places) {
        const double rounded = roundedTo(value, places);
        const QString text = QString::number(rounded, 'f', places);
        if (std::isfinite(rounded) && text.size() <= length)
            return resultText(ctx, text.rightJustified(length, u' '));
    }
    resultText(ctx, QString(length, u'*'));
}

// T_ISNUMERIC(x): 1 when x converts to a number as SQL Server's ISNUMERIC judges it (blanks
// around, a sign, a currency sign, thousands commas, a decimal point, an exponent), else 0.
void isNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_int(ctx, 1);
    if (type == SQLITE_NULL)
        return sqlite3_result_int(ctx, 0);
    static const QRegularExpression numeric(QStringLiteral(
        R"(^\s*[$¥£€]?\s*[+-]?\s*[$¥£€]?(?:[\d,]*\.?\d*|[\d,]*\.?\d*[eEdD][+-]?\d+)\s*$)"));
    const QString text = textOf(argv[0]);
    sqlite3_result_int(ctx, !text.trimmed().isEmpty() && numeric.match(text).hasMatch() ? 1 : 0);
}

// ---- DATEPART, DATENAME ---------------------------------------------------------------------

// The value of a date part as DATEPART gives it (weeks start on Sunday), or nullopt.
std::optional<int> datePartValue(const QString &name, const Stamp &s)
{
    const QDate &d = s.date;
    const int sundayFirst = d.dayOfWeek() % 7; // 0 = Sunday
    const int jan1 = QDate(d.year(), 1, 1).dayOfWeek() % 7;
    const std::pair<QStringList, int> parts[] = {
        {{QStringLiteral("year"), QStringLiteral("yy"), QStringLiteral("yyyy")}, d.year()},
        {{QStringLiteral("quarter"), QStringLiteral("qq"), QStringLiteral("q")}, (d.month() - 1) / 3 + 1},
        {{QStringLiteral("month"), QStringLiteral("mm"), QStringLiteral("m")}, d.month()},
        {{QStringLiteral("dayofyear"), QStringLiteral("dy"), QStringLiteral("y")}, d.dayOfYear()},
        {{QStringLiteral("day"), QStringLiteral("dd"), QStringLiteral("d")}, d.day()},
        {{QStringLiteral("week"), QStringLiteral("wk"), QStringLiteral("ww")}, (d.dayOfYear() - 1 + jan1) / 7 + 1},
        {{QStringLiteral("weekday"), QStringLiteral("dw"), QStringLiteral("w")}, sundayFirst + 1},
        {{QStringLiteral("hour"), QStringLiteral("hh")}, s.secs / 3600},
        {{QStringLiteral("minute"), QStringLiteral("mi"), QStringLiteral("n")}, s.secs / 60 % 60},
        {{QStringLiteral("second"), QStringLiteral("ss"), QStringLiteral("s")}, s.secs % 60},
        {{QStringLiteral("millisecond"), QStringLiteral("ms")}, 0},
    };
    for (const auto &[names, value] : parts) {
        if (names.contains(name))
            return value;
    }
    return std::nullopt;
}

// T_DATEPART(part, d) and T_DATENAME(part, d); names of months and weekdays in English, as a
// server whose default language is us_english gives them.
template<bool Name>
void datePartOrName(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    Stamp s;
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString part = textOf(argv[0]).trimmed().toLower();
    const auto value = datePartValue(part, Stamp{QDate(1900, 1, 1), 0});
    if (!value)
        return fail(ctx, QStringLiteral("'%1' is not a recognized datepart option.").arg(part));
    if (!stampArg(ctx, argv[1], s))
        return;
    const int number = *datePartValue(part, s);
    if (!Name)
        return sqlite3_result_int(ctx, number);
    static const QStringList monthParts = {QStringLiteral("month"), QStringLiteral("mm"), QStringLiteral("m")};
    static const QStringList weekdayParts = {QStringLiteral("weekday"), QStringLiteral("dw"), QStringLiteral("w")};
    static const char *months[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
    static const char *days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    if (monthParts.contains(part))
        return resultText(ctx, QLatin1StringView(months[number - 1]));
    if (weekdayParts.contains(part))
        return resultText(ctx, QLatin1StringView(days[number - 1]));
    resultText(ctx, QString::number(number));
}

// ---- + and - -------------------------------------------------------------------------------

// A number as SQL Server converts an operand of + or -: whole numbers stay whole.
struct Number
{
    bool whole = true;
    qint64 i = 0;
    double d = 0;
};

bool numberArg(sqlite3_context *ctx, sqlite3_value *v, Number &out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = {true, sqlite3_value_int64(v), 0};
        return true;
    case SQLITE_FLOAT:
        out = {false, 0, sqlite3_value_double(v)};
        return true;
    default:
        break;
    }
    const QString text = textOf(v).trimmed();
    bool ok = text.isEmpty(); // '' and blanks are 0, as SQL Server converts them
    out.i = ok ? 0 : text.toLongLong(&ok);
    if (!ok) {
        out.whole = false;
        out.d = text.toDouble(&ok);
    }
    if (!ok)
        fail(ctx, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.")
                      .arg(textOf(v)));
    return ok;
}

// A stored datetime text ('yyyy-MM-dd hh:mm:ss'); other values are not dates to + and -.
std::optional<Stamp> storedStamp(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    return parseStamp(textOf(v), false);
}

bool isNumber(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT;
}

// A datetime moved by a number of days (fractions are parts of a day).
void resultMovedBy(sqlite3_context *ctx, const Stamp &s, double days)
{
    // Far past the calendar's 10 000 years, and far inside what the seconds below can hold.
    const bool far = !(std::abs(days) < 4.0e6);
    const Stamp moved = far ? Stamp{} : fromSeconds(toSeconds(s) + std::llround(days * secsPerDay));
    if (!inRange(moved))
        return fail(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type datetime."));
    resultText(ctx, format(moved));
}

// T_ADD(a, b) and T_SUB(a, b): + and - decided by the values, as SQL Server's types decide them:
// two texts join (+) or are refused (-), a datetime moves by a number of days, numbers add.
template<int Sign>
void addOrSubtract(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_value *a = argv[0];
    sqlite3_value *b = argv[1];
    const bool texts = !isNumber(a) && !isNumber(b);
    if (texts && Sign > 0)
        return resultText(ctx, textOf(a) + textOf(b));
    if (const auto stamp = storedStamp(a); stamp && isNumber(b))
        return resultMovedBy(ctx, *stamp, Sign * sqlite3_value_double(b));
    if (const auto stamp = storedStamp(b); stamp && isNumber(a) && Sign > 0)
        return resultMovedBy(ctx, *stamp, sqlite3_value_double(a));
    if (texts)
        return fail(ctx, QStringLiteral("Operand data type varchar is invalid for subtract operator."));
    Number x, y;
    if (!numberArg(ctx, a, x) || !numberArg(ctx, b, y))
        return;
    if (x.whole && y.whole) {
        qint64 result = 0;
        const bool overflow = Sign > 0 ? __builtin_add_overflow(x.i, y.i, &result)
                                       : __builtin_sub_overflow(x.i, y.i, &result);
        if (overflow)
            return fail(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
        return sqlite3_result_int64(ctx, result);
    }
    const double l = x.whole ? double(x.i) : x.d;
    const double r = y.whole ? double(y.i) : y.d;
    sqlite3_result_double(ctx, Sign > 0 ? l + r : l - r);
}

// ---- LIKE and equality ----------------------------------------------------------------------

// One element of a LIKE pattern: %, _, a literal character or a [class].
struct PatternPart
{
    enum Kind { Any, One, Char, Class } kind = Char;
    QChar c;
    QList<std::pair<QChar, QChar>> ranges; // of a class, case-folded
    bool negated = false;

    static PatternPart of(Kind kind, QChar c = {}) { return {kind, c, {}, false}; }

    bool matches(QChar folded) const
    {
        if (kind == One)
            return true;
        if (kind == Char)
            return folded == c;
        const bool in = std::any_of(ranges.cbegin(), ranges.cend(), [folded](const auto &r) {
            return folded >= r.first && folded <= r.second;
        });
        return in != negated;
    }
};

// A LIKE pattern compiled once per statement: T-SQL's classes [a-z], [^1], [%], and case ignored.
struct Pattern
{
    QByteArray source; // the pattern and the escape character it was compiled from
    QList<PatternPart> parts;
};

// The class at pattern[open] ('['), or nullopt when no ']' closes it; end is set past the ']'.
std::optional<PatternPart> classAt(const QString &pattern, qsizetype open, qsizetype &end)
{
    const qsizetype close = pattern.indexOf(u']', open + 2); // "[]" holds a ']' first
    if (close < 0)
        return std::nullopt;
    PatternPart part{PatternPart::Class, {}, {}, false};
    QString body = pattern.mid(open + 1, close - open - 1);
    if (body.size() > 1 && body.startsWith(u'^')) {
        part.negated = true;
        body.remove(0, 1);
    }
    for (qsizetype k = 0; k < body.size(); ++k) {
        const QChar from = body.at(k).toCaseFolded();
        if (k + 2 < body.size() && body.at(k + 1) == u'-') {
            part.ranges.append({from, body.at(k + 2).toCaseFolded()});
            k += 2;
        } else {
            part.ranges.append({from, from});
        }
    }
    end = close + 1;
    return part;
}

QList<PatternPart> compilePattern(const QString &pattern, QChar escape)
{
    QList<PatternPart> parts;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            parts.append(PatternPart::of(PatternPart::Char, pattern.at(i + 1).toCaseFolded()));
            i += 2;
        } else if (c == u'%') {
            if (parts.isEmpty() || parts.last().kind != PatternPart::Any)
                parts.append(PatternPart::of(PatternPart::Any));
            ++i;
        } else if (c == u'_') {
            parts.append(PatternPart::of(PatternPart::One));
            ++i;
        } else if (const auto cls = c == u'[' ? classAt(pattern, i, i) : std::nullopt) {
            parts.append(*cls);
        } else {
            parts.append(PatternPart::of(PatternPart::Char, c.toCaseFolded()));
            ++i;
        }
    }
    return parts;
}

// Every part but % takes one character, so going back to the last % is enough.
bool matchesPattern(const QList<PatternPart> &parts, const QString &text)
{
    qsizetype p = 0, s = 0, anyAt = -1, anyFrom = 0;
    while (s < text.size()) {
        if (p < parts.size() && parts[p].kind == PatternPart::Any) {
            anyAt = p++;
            anyFrom = s;
        } else if (p < parts.size() && parts[p].matches(text.at(s).toCaseFolded())) {
            ++p;
            ++s;
        } else if (anyAt >= 0) {
            p = anyAt + 1;
            s = ++anyFrom;
        } else {
            return false;
        }
    }
    while (p < parts.size() && parts[p].kind == PatternPart::Any)
        ++p;
    return p == parts.size();
}

// like(pattern, text[, escape]), the function SQLite calls for text LIKE pattern [ESCAPE e].
void like(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString escape = argc > 2 ? textOf(argv[2]) : QString();
    if (argc > 2 && escape.size() != 1)
        return fail(ctx, QStringLiteral("ESCAPE expression must be a single character"));
    QByteArray source(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    source += '\0' + escape.toUtf8();
    const QString text = textOf(argv[1]);
    if (const auto *cached = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 0)); cached && cached->source == source)
        return sqlite3_result_int(ctx, matchesPattern(cached->parts, text) ? 1 : 0);
    auto *pattern = new Pattern{source, compilePattern(textOf(argv[0]), escape.isEmpty() ? QChar() : escape.at(0))};
    sqlite3_result_int(ctx, matchesPattern(pattern->parts, text) ? 1 : 0);
    // Kept while the pattern stays the same for the statement; freed at once otherwise.
    sqlite3_set_auxdata(ctx, 0, pattern, [](void *p) { delete static_cast<Pattern *>(p); });
}

// The NOCASE collation the schema names, as SQL Server compares text: letter case and trailing
// blanks ignored ('1001 ' = '1001'). Letters fold in ASCII only, as SQLite's own NOCASE, so the
// order of an index it built stays valid.
int compareNoCase(void *, int leftSize, const void *leftData, int rightSize, const void *rightData)
{
    const auto *left = static_cast<const unsigned char *>(leftData);
    const auto *right = static_cast<const unsigned char *>(rightData);
    while (leftSize > 0 && left[leftSize - 1] == ' ')
        --leftSize;
    while (rightSize > 0 && right[rightSize - 1] == ' ')
        --rightSize;
    const int common = std::min(leftSize, rightSize);
    // Keys in one column mostly share a long head (a book's prefix, a year): equal bytes are
    // passed eight at a time, and only where they differ is case looked at.
    int i = 0;
    for (; i + 8 <= common; i += 8) {
        std::uint64_t l;
        std::uint64_t r;
        std::memcpy(&l, left + i, 8);
        std::memcpy(&r, right + i, 8);
        if (l != r)
            break;
    }
    for (; i < common; ++i) {
        const int l = left[i] >= 'A' && left[i] <= 'Z' ? left[i] + 32 : left[i];
        const int r = right[i] >= 'A' && right[i] <= 'Z' ? right[i] + 32 : right[i];
        if (l != r)
            return l - r;
    }
    return leftSize - rightSize;
}

} // namespace

bool registerSqliteFunctions(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    return registerSqliteFunctions(*static_cast<sqlite3 *const *>(handle.constData()));
}

bool registerSqliteFunctions(sqlite3 *sqlite)
{
    if (!sqlite)
        return false;
    using Fn = void (*)(sqlite3_context *, int, sqlite3_value **);
    struct Function
    {
        const char *name;
        int argc;
        Fn fn;
        bool deterministic = true;
    };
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
        {"T_DATEPART", 2, datePartOrName<false>},
        {"T_DATENAME", 2, datePartOrName<true>},
        {"T_SUBSTRING", 3, substring},
        {"T_REPLICATE", 2, replicate},
        {"T_STUFF", 4, stuff},
        {"T_STR", 1, str},
        {"T_STR", 2, str},
        {"T_STR", 3, str},
        {"T_ISNUMERIC", 1, isNumeric},
        {"T_ADD", 2, addOrSubtract<1>},
        {"T_SUB", 2, addOrSubtract<-1>},
        {"like", 2, like},
        {"like", 3, like},
    };
    for (const Function &f : functions) {
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(sqlite, f.name, f.argc, flags, nullptr, f.fn, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    return sqlite3_create_collation_v2(sqlite, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase, nullptr)
           == SQLITE_OK;
}

} // namespace Sql
