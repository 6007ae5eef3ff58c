#pragma once

#include <QDeadlineTimer>
#include <QString>

// Whether a SQL Server's certificate is one the desk trusts for its host name, asked after a
// failed connect: FreeTDS reports a refused certificate in the same words as a link that closed.
// Opens a TCP link, asks for encryption in a PRELOGIN as FreeTDS does, and checks the TLS
// handshake that follows inside PRELOGIN packets against the authorities; sends no login.
namespace CertificateProbe {

enum class Verdict {
    Trusted,
    Refused,
    Untold, // no handshake: out of reach, no encryption offered, out of time, or not TDS
};

struct Result
{
    Verdict verdict = Verdict::Untold;
    QString reason; // for a refusal, OpenSSL's words for it
};

// Gives up at `deadline`, and after reading more than a handshake takes.
Result check(const QString &host, int port, const QString &authorities, QDeadlineTimer deadline);

} // namespace CertificateProbe
