#include "SignIn.h"

#include "session/core/DbConnection.h"
#include "base/Settings.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace SignIn {

namespace {

// The categories only fill the record: a post whose department or post
// category has no row is still held, and its category fields stay empty.
const QString kPostQuery = QStringLiteral(
    "SELECT [员工档案].[姓名], [职能部门类别].[部门类别代号], [职能部门类别].[部门类别名称], "
    "[岗位类别].[岗位类别编号], [岗位类别名称], [职能部门new].[职能部门编号], "
    "[职能部门new].[职能部门名称], [岗位信息new].[岗位代号], [岗位信息new].[岗位名称], "
    "[岗位员工new].[主要岗位] "
    "FROM [岗位员工new] "
    "INNER JOIN [岗位信息new] ON [岗位员工new].[岗位代号] = [岗位信息new].[岗位代号] "
    "INNER JOIN [职能部门new] ON [岗位信息new].[职能部门代号] = [职能部门new].[职能部门编号] "
    "LEFT JOIN [岗位类别] ON [岗位信息new].[岗位类别代号] = [岗位类别].[岗位类别编号] "
    "LEFT JOIN [职能部门类别] ON [职能部门new].[职能部门类别代号] = [职能部门类别].[部门类别代号] "
    "INNER JOIN [员工档案] ON [岗位员工new].[员工代号] = [员工档案].[工号] "
    "WHERE [岗位员工new].[员工代号] = ? AND [员工档案].[离职日期] IS NULL "
    "AND [岗位员工new].[离岗日期] IS NULL");

const char kHashScheme[] = "pbkdf2-sha256";
constexpr int kHashIterations = 100000;

QList<PostEntry> readPosts(Connection &db, const QString &sql, const QVariantList &params, const QString &typedName)
{
    QList<PostEntry> entries;
    Recordset rs = db.query(sql, params);
    while (rs.next()) {
        PostEntry entry;
        entry.caption = rs.text(6) + u' ' + rs.text(8)
                        + u'(' + (rs.truth(9) ? QStringLiteral("主要") : QStringLiteral("兼职"))
                        + u')';
        entry.record = LoginRecordFields::fromFields({
            typedName,
            rs.text(0),
            rs.text(5),
            rs.text(6),
            rs.text(7),
            rs.text(8),
            rs.text(1),
            rs.text(2),
            rs.text(3),
            rs.text(4),
        });
        entries.append(entry);
    }
    return entries;
}

QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, 32);
}

// Whether the user's own file names the engine and every value its connection needs.
bool ownFileConnects()
{
    const auto own = [](const char *section, const char *key) {
        return !Settings::value(QLatin1String(section), QLatin1String(key)).isEmpty();
    };
    const QString engine = Settings::value(QLatin1String(Settings::kOwnSection), QStringLiteral("Engine"));
    if (engine.isEmpty() || !own("DBConfig", "DBname"))
        return false;
    if (engine.compare(QLatin1String("mssql"), Qt::CaseInsensitive) != 0)
        return true;
    return own("DBConfig", "UID") && own("DBConfig", "PWD")
           && (own("DBConfig", "Svr") || own(Settings::kOwnSection, "ServerEntry"));
}

// What to ask the administrator for: the group that reads the system-wide file, by its name.
QString unreadSystemFile()
{
    const QString group = Settings::systemFileGroup();
    const QString join = group.isEmpty() ? QStringLiteral("可以读取该文件的组")
                                         : QStringLiteral("可以读取该文件的组“%1”").arg(group);
    // A group joined counts from the account's next login to the desktop, not in the session open then.
    return QStringLiteral("无法读取系统设置文件 %1，数据库连接设置不全。请系统管理员把本账户加入%2；"
                          "加入后须重新登录桌面才生效。")
        .arg(Settings::systemFile(), join);
}

} // namespace

Outcome openConfiguredConnection()
{
    // A system-wide file kept for a group this account is not in: its values, the password among
    // them, read as missing, and the connection would fail for a reason nobody is told; unless the
    // user's own file holds them all (the system-wide one unread, every value read is the user's).
    if (!Settings::canReadSystemFile() && !ownFileConnects())
        return Outcome::refused(unreadSystemFile(), Dialogs::Icon::Information, QStringLiteral("连接提示"));
    UserCompanyName = Settings::value(QStringLiteral("CompanyName"), QStringLiteral("Name"));
    UserCompanyNameEng = Settings::value(QStringLiteral("CompanyName"), QStringLiteral("Name_ENG"));
    const auto db = [](const char *key) { return Settings::value(QStringLiteral("DBConfig"), QLatin1String(key)); };
    return OpenConnection(db("UID"), db("PWD"), db("DBname"), db("Svr"));
}

std::optional<LoginRecordFields> handOver(Connection &db, const QStringList &fields)
{
    if (fields.size() < LoginRecordFields::kFieldCount)
        return std::nullopt;
    // Blanks around the id are no part of it: the checks and every operator stamp use it trimmed.
    const QString userId = fields[0].trimmed();
    const QString &postCode = fields[4];
    const bool employed = db.exists(
        QStringLiteral("SELECT [工号] FROM [员工档案] WHERE [工号] = ? AND [离职日期] IS NULL"), {userId});
    const bool holdsPost = db.exists(
        QStringLiteral("SELECT [员工代号] FROM [岗位员工new] WHERE [员工代号] = ? AND [岗位代号] = ? "
                       "AND [离岗日期] IS NULL"),
        {userId, postCode});
    if (!employed || !holdsPost)
        return std::nullopt;
    const QList<PostEntry> entries = readPosts(db, kPostQuery + QStringLiteral(" AND [岗位员工new].[岗位代号] = ?"),
                                               {userId, postCode}, userId);
    if (entries.isEmpty())
        return std::nullopt;
    LoginRecordFields record = entries.first().record.trimmed();
    record.LoginUserID = userId;
    return record;
}

bool isSuperUser(const QString &typedName, const QString &typedPassword)
{
    const QString section = QString::fromLatin1(Settings::kOwnSection);
    if (!Settings::systemContains(section, QStringLiteral("SuperUserName"))
        || !Settings::systemContains(section, QStringLiteral("SuperUserPasswordHash")))
        return false;
    return typedName == Settings::systemValue(section, QStringLiteral("SuperUserName"))
           && passwordMatches(typedPassword, Settings::systemValue(section, QStringLiteral("SuperUserPasswordHash")));
}

bool staffMatches(Connection &db, const QString &typedName, const QString &password)
{
    return db.exists(
        QStringLiteral("SELECT [工号] FROM [员工档案] WHERE [工号] = ? AND [帐号密码] = ?"),
        {typedName, password.trimmed()});
}

QList<PostEntry> posts(Connection &db, const QString &typedName)
{
    return readPosts(db, kPostQuery, {typedName}, typedName);
}

QString hashPassword(const QString &password, const QByteArray &salt)
{
    QByteArray s = salt;
    if (s.isEmpty()) {
        s.resize(16);
        QRandomGenerator::system()->generate(s.begin(), s.end());
    }
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kHashScheme))
        .arg(kHashIterations)
        .arg(QString::fromLatin1(s.toBase64()),
             QString::fromLatin1(deriveKey(password, s, kHashIterations).toBase64()));
}

bool passwordMatches(const QString &password, const QString &storedHash)
{
    const QStringList parts = storedHash.split(u'$');
    if (parts.size() != 4 || parts[0] != QLatin1String(kHashScheme))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0)
        return false;
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = deriveKey(password, QByteArray::fromBase64(parts[2].toLatin1()), iterations);
    if (expected.size() != actual.size() || expected.isEmpty())
        return false;
    // Constant time, so the comparison tells nothing about how much matched.
    unsigned char difference = 0;
    for (int i = 0; i < actual.size(); ++i)
        difference |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return difference == 0;
}

} // namespace SignIn
