#include "AccountingPackages.h"

#include "db/Connection.h"

namespace AccountingPackages {

QStringList names(Connection &connection)
{
    QStringList list;
    Recordset rs = connection.query(QStringLiteral("SELECT [Value] FROM [SystemSetup] WHERE [Code] = ? ORDER BY [id]"),
                                    {QStringLiteral("第三方财务软件")});
    while (rs.next()) {
        const QString name = rs.text(0);
        if (!name.trimmed().isEmpty())
            list << name;
    }
    return list;
}

} // namespace AccountingPackages
