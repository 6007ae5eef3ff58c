#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The program's own freetds.conf entry for the server of DBConfig/Svr. FreeTDS 1.3 checks a
// server's certificate only against a `ca file`, and reads one only from an entry: so the desk
// reaches a host named directly through an entry of its own, which names the authorities the
// desk trusts and asks for the host name to be checked.
namespace ServerTrust {

// The name of that entry.
inline constexpr char kEntry[] = "finora";

// Where DBConfig/Svr points: its forms `host`, `host,port` and `host\instance`.
struct Address
{
    QString host;
    int port = 0; // 0: the default port, or the instance's
    QString instance;
};

// Svr's address; none for a text of no such form, or one that holds more than a name, a port or
// an instance may (it is written into the entry).
std::optional<Address> addressOf(const QString &server);

// The file of the entry, in a folder of the user's own.
QString entryFile();

// Writes the entry for `address`, checked against `authorities`, into `file`: its folder made
// the user's alone (0700), the file written whole (0600, under a temporary name, then renamed
// over whatever stood there, a link too). Returns 0, or the system's error number.
int writeEntry(const QString &file, const Address &address, const QString &authorities);

// Names a freetds.conf in FREETDSCONF, where FreeTDS looks first at each connect, while it
// lives; then puts back what the variable held.
class NamedConfiguration
{
public:
    explicit NamedConfiguration(const QString &file);
    ~NamedConfiguration();
    NamedConfiguration(const NamedConfiguration &) = delete;
    NamedConfiguration &operator=(const NamedConfiguration &) = delete;

private:
    std::optional<QByteArray> m_before;
};

} // namespace ServerTrust
