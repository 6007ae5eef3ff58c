#pragma once

#include <QDate>
#include <QString>

#include <optional>

class Connection;

// What the upload reads of the settings table SystemSetup and of the
// program's own settings.
namespace UploadSettings {

inline const QString kVoucherStartMonth = QStringLiteral("财务凭证起始年月");
inline const QString kClaimStartMonth = QStringLiteral("报销单报批起始年月");
inline const QString kInterfaceAddress = QStringLiteral("财务凭证接口IP");

// The first row's Value of a code: nullopt without a row; a null Value gives an empty optional inside.
std::optional<std::optional<QString>> value(Connection &connection, const QString &code);

// The first day of a month written yyyyMM; invalid when the text is not one.
QDate monthStart(const QString &yyyymm);

// The package whose mapping rows the upload takes: the first one the settings name; empty when none.
QString packageName(Connection &connection);

// The default counter-accounts of the program's settings ("code name"); empty when not set.
struct DefaultAccounts
{
    QString cash;
    QString bank;

    static DefaultAccounts read();
    // The counter-account of a record: its own, else the default for its method, else empty.
    QString counterAccount(const QString &stored, const QString &method) const;
};

// Text a department node must contain to be the exclusive department; empty for none.
QString exclusiveDepartment();

// How long the upload waits for the interface program, in milliseconds: for the answer to the status
// request and to each line (UploadReplySeconds), and for the verdict on the whole batch, which the
// package saves before it answers (UploadVerdictSeconds). A value that is no number of seconds from
// one second to a day leaves the default.
inline constexpr int kDefaultReplySeconds = 30;
inline constexpr int kDefaultVerdictSeconds = 300;
int replyLimitMs();
int verdictLimitMs();

// The voucher interface program's port.
quint16 interfacePort();
// Test hook: a port other than the interface program's own.
void setInterfacePort(quint16 port);

} // namespace UploadSettings
