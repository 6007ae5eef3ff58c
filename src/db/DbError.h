#pragma once

#include <QString>

#include <stdexcept>

// A failure reported by the database or the connection; windows show it in
// their usual error box and carry on.
class DbError : public std::runtime_error
{
public:
    enum class Kind {
        Failure,
        Busy,        // another user held the database longer than the connection waits for it
        Duplicate,   // a unique index refused the row: another user stored the same number first
        ReadOnly,    // the database file (or database) may be read but not written
        DiskFull,    // no room left to write
        Damaged,     // the file is no database, or its pages are broken
        Missing,     // the file or database is gone (moved or deleted)
        ReadOnlyFolder, // the database file's folder may not be written or looked into
        Unreachable, // the server cannot be reached, or the link to it broke
        TimedOut,    // the server did not answer in time
        LoginRefused, // the server refused the user name or password
        CertificateRefused, // the server's certificate is not one the desk trusts for its host name
        TooLong,     // a text is longer than its column holds: the same write fails again
        Unconvertible, // a text holds a character the database's code page lacks: it fails again
        TooManyValues, // a statement binds more values than the server takes: the program's fault
    };

    DbError(int number, const QString &description, Kind kind = Kind::Failure)
        : DbError(number, description, kind, description)
    {}

    // A failure the engine reported. The boxes show a Chinese sentence for its kind; the engine's
    // own (English) text is kept for diagnostics only.
    static DbError fromEngine(int number, const QString &engineText, Kind kind)
    {
        return DbError(number, userText(kind), kind, engineText);
    }
    static DbError busy(int number, const QString &engineText) { return fromEngine(number, engineText, Kind::Busy); }
    // A certificate refused for the server at `host`: the sentence names the host, for the
    // administrator to know which server's authority the desk lacks.
    static DbError certificateRefused(const QString &host, int number, const QString &engineText)
    {
        return DbError(number, certificateText(host), Kind::CertificateRefused, engineText);
    }

    // The sentence the boxes show for an engine's failure of this kind.
    static QString userText(Kind kind)
    {
        switch (kind) {
        case Kind::Busy:
            return QStringLiteral("数据库正忙(另一用户正在写入)，请稍后再试。");
        case Kind::Duplicate:
            return QStringLiteral("该编号已被其他用户使用，请重试。");
        case Kind::ReadOnly:
            return QStringLiteral("数据库文件是只读的，无法写入，请与系统管理员联系。");
        case Kind::DiskFull:
            return QStringLiteral("数据库所在的磁盘空间已满，无法写入，请与系统管理员联系。");
        case Kind::Damaged:
            return QStringLiteral("数据库文件已损坏，请与系统管理员联系。");
        case Kind::Missing:
            return QStringLiteral("找不到数据库文件(可能已被移走或删除)，请与系统管理员联系。");
        case Kind::ReadOnlyFolder:
            return QStringLiteral("数据库文件所在的文件夹是只读的(或不允许访问)，无法写入，请与系统管理员联系。");
        case Kind::Unreachable:
            return QStringLiteral("无法连接数据库服务器(网络中断或服务器未运行)，请检查网络或与系统管理员联系。");
        case Kind::TimedOut:
            return QStringLiteral("数据库服务器在限定时间内没有应答，请稍后再试或与系统管理员联系。");
        case Kind::LoginRefused:
            return QStringLiteral("数据库服务器拒绝了登录(用户名或密码不对)，请与系统管理员联系。");
        case Kind::CertificateRefused:
            return certificateText({});
        case Kind::TooLong:
            return QStringLiteral("有一项文字超出了该栏目允许的长度，数据库拒绝保存；重试也不会成功，请缩短后再保存。");
        case Kind::Unconvertible:
            return QStringLiteral("有一项文字含有数据库无法转换的字符，数据库拒绝处理；重试也不会成功，"
                                  "请与系统管理员联系。");
        case Kind::TooManyValues:
            return QStringLiteral("本程序一次发给数据库的数值超出了数据库的上限，这是程序的错误；重试也不会成功，"
                                  "请把这项操作告诉系统管理员。");
        case Kind::Failure:
            break;
        }
        return QStringLiteral("数据库操作失败，请稍后再试或与系统管理员联系。");
    }

    int number() const { return m_number; }
    // What the error boxes show.
    QString description() const { return m_description; }
    // The engine's own text, never shown to a user; the description for failures of our own.
    QString engineText() const { return m_engineText; }
    Kind kind() const { return m_kind; }
    bool isBusy() const { return m_kind == Kind::Busy; }
    bool isDuplicate() const { return m_kind == Kind::Duplicate; }

private:
    static QString certificateText(const QString &host)
    {
        const QString server = host.isEmpty() ? QStringLiteral("数据库服务器") : QStringLiteral("数据库服务器 %1 ").arg(host);
        return QStringLiteral("%1出示的证书没有通过核对(不是本机信任的证书颁发机构签发的，或者证书上的名称不是本机连接的主机名)，"
                              "可能有人冒充服务器，所以本机不连接。请系统管理员把签发该证书的证书颁发机构装到本机"
                              "(放进 /usr/local/share/ca-certificates/ 后运行 update-ca-certificates)，"
                              "或者在 freetds.conf 的服务器条目中用 ca file 写明它。")
            .arg(server);
    }

    DbError(int number, const QString &description, Kind kind, const QString &engineText)
        : std::runtime_error(engineText.toStdString())
        , m_number(number)
        , m_description(description)
        , m_engineText(engineText)
        , m_kind(kind)
    {}

    int m_number;
    QString m_description;
    QString m_engineText;
    Kind m_kind;
};
