/*
 * Turns rows of the SystemSetup table and entries of the program's own settings into typed values
 * for the upload, with a fallback where an entry is missing or unusable. Nothing is cached except
 * the port, so each call reads its source again.
 */
#include "UploadSettings.h"

#include "mapping/core/AccountingPackages.h"
#include "db/Connection.h"
#include "base/Settings.h"

namespace UploadSettings {

namespace {

quint16 g_port = 5533;
// A wait shorter than a second ends before any reply could come.
constexpr double kShortestWaitSeconds = 1;
// A day is 86,400,000 ms, which still fits the int that limitMs returns.
constexpr double kLongestWaitSeconds = 24 * 60 * 60;

int limitMs(const QString &key, int defaultSeconds)
{
    bool ok = false;
    const double seconds = Settings::value(Settings::kOwnSection, key).trimmed().toDouble(&ok);
    if (!ok || !(seconds >= kShortestWaitSeconds) || seconds > kLongestWaitSeconds)
        return defaultSeconds * 1000;
    // Adding 0.5 rounds to the nearest millisecond: 1.2346 s gives 1234.6, then 1235.
    return int(seconds * 1000 + 0.5);
}

} // namespace

std::optional<std::optional<QString>> value(Connection &connection, const QString &code)
{
    Recordset rs = connection.query(QStringLiteral("SELECT [Value] FROM [SystemSetup] WHERE [Code] = ? ORDER BY [id]"),
                                    {code});
    if (!rs.next())
        return std::nullopt;
    // Returning nullopt here would empty the outer optional and look like a missing row.
    if (rs.value(0).isNull())
        return std::optional<QString>();
    return std::optional<QString>(rs.text(0));
}

QDate monthStart(const QString &yyyymm)
{
    const QString text = yyyymm.trimmed();
    if (text.size() != 6)
        return {};
    // "202403" becomes 20240301; month 13 gives an invalid date.
    return QDate::fromString(text + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
}

QString packageName(Connection &connection)
{
    return AccountingPackages::names(connection).value(0);
}

DefaultAccounts DefaultAccounts::read()
{
    return {Settings::value(Settings::kOwnSection, QStringLiteral("DefaultCashAccount")),
            Settings::value(Settings::kOwnSection, QStringLiteral("DefaultBankAccount"))};
}

QString DefaultAccounts::counterAccount(const QString &stored, const QString &method) const
{
    if (!stored.isEmpty())
        return stored;
    if (method.isEmpty())
        return {};
    // Any method other than cash, even an unfamiliar one, takes the bank account.
    return method == QStringLiteral("现金") ? cash : bank;
}

QString exclusiveDepartment()
{
    return Settings::value(Settings::kOwnSection, QStringLiteral("ExclusiveDepartment"));
}

int replyLimitMs()
{
    return limitMs(QStringLiteral("UploadReplySeconds"), kDefaultReplySeconds);
}

int verdictLimitMs()
{
    return limitMs(QStringLiteral("UploadVerdictSeconds"), kDefaultVerdictSeconds);
}

quint16 interfacePort()
{
    return g_port;
}

void setInterfacePort(quint16 port)
{
    g_port = port;
}

} // namespace UploadSettings
