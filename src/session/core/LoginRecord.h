#pragma once

#include <QString>
#include <QStringList>

// Who works, in which post and department: written only by the sign-in,
// read by every window when it loads.
struct LoginRecordFields
{
    QString LoginUserID;
    QString LoginUserName;
    QString LoginDeptCode;
    QString LoginDeptName;
    QString LoginPostCode;
    QString LoginPostName;
    QString LoginDeptCategoryCode;
    QString LoginDeptCategoryName;
    QString LoginPostCategoryCode;
    QString LoginPostCategoryName;

    static constexpr int kFieldCount = 10;

    // The fields in hand-over order; missing ones stay empty, extra ones are ignored.
    static LoginRecordFields fromFields(const QStringList &fields);
    QStringList fields() const;
    LoginRecordFields trimmed() const;
    bool isSuperUser() const;
    void clear() { *this = {}; }

    friend bool operator==(const LoginRecordFields &, const LoginRecordFields &) = default;
};

inline const QString kSuperUserId = QStringLiteral("超级用户");

inline LoginRecordFields LoginRecord;
inline QString UserCompanyName;
inline QString UserCompanyNameEng;
// The arguments the program was started with; non-empty means the parent program started it.
inline QString CommandLine;
