/*
 * Gathers upload settings from three places: the SystemSetup table through the caller's
 * connection, the program's own settings section, and a port held in memory for the whole process.
 */
#include "UploadSettings.h"

#include "mapping/AccountingPackages.h"
#include "platform/Connection.h"
#include "platform/Settings.h"

namespace UploadSettings {

namespace {

quint16 g_port = 5533;

} // namespace

std::optional<std::optional<QString>> value(Connection &connection, const QString &code)
{
    // An outer nullopt means no row has the code, an inner one that the row holds NULL. Where a
    // code occurs twice, the row with the lowest id wins.
    Recordset rs = connection.query(QStringLiteral("SELECT [Value] FROM [SystemSetup] WHERE [Code] = ? ORDER BY [id]"),
                                    {code});
    if (!rs.next())
        return std::nullopt;
    if (rs.value(0).isNull())
        return std::optional<QString>();
    return std::optional<QString>(rs.text(0));
}

QDate monthStart(const QString &yyyymm)
{
    const QString text = yyyymm.trimmed();
    // The length test keeps a short or long text from being parsed. "202403" gives 1 March 2024,
    // while "202413" passes here but still yields an invalid date.
    if (text.size() != 6)
        return {};
    return QDate::fromString(text + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
}

QString packageName(Connection &connection)
{
    // An empty list gives an empty name, as value() falls back to a default where indexing would
    // not.
    return AccountingPackages::names(connection).value(0);
}

DefaultAccounts DefaultAccounts::read()
{
    return {Settings::value(Settings::kOwnSection, QStringLiteral("DefaultCashAccount")),
            Settings::value(Settings::kOwnSection, QStringLiteral("DefaultBankAccount"))};
}

QString DefaultAccounts::counterAccount(const QString &stored, const QString &method) const
{
    // A stored account wins over the method. Without either the result is empty; otherwise 现金
    // takes the cash account and every other method the bank account.
    if (!stored.isEmpty())
        return stored;
    if (method.isEmpty())
        return {};
    return method == QStringLiteral("现金") ? cash : bank;
}

QString exclusiveDepartment()
{
    return Settings::value(Settings::kOwnSection, QStringLiteral("ExclusiveDepartment"));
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
