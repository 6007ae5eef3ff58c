/*
 * Converts a login record to and from a plain list of texts. Both directions and the trimming walk
 * one table of member pointers, so they share a single field order.
 */
#include "LoginRecord.h"

namespace {

using Field = QString LoginRecordFields::*;

// The order here is the hand-over order, so moving an entry changes what each list position means.
// Too few entries would leave null member pointers for the loops to use.
constexpr Field kFields[LoginRecordFields::kFieldCount] = {
    &LoginRecordFields::LoginUserID,           &LoginRecordFields::LoginUserName,
    &LoginRecordFields::LoginDeptCode,         &LoginRecordFields::LoginDeptName,
    &LoginRecordFields::LoginPostCode,         &LoginRecordFields::LoginPostName,
    &LoginRecordFields::LoginDeptCategoryCode, &LoginRecordFields::LoginDeptCategoryName,
    &LoginRecordFields::LoginPostCategoryCode, &LoginRecordFields::LoginPostCategoryName,
};

} // namespace

LoginRecordFields LoginRecordFields::fromFields(const QStringList &fields)
{
    LoginRecordFields record;
    // The shorter length wins: three texts fill the first three fields only.
    for (int i = 0; i < kFieldCount && i < fields.size(); ++i)
        record.*kFields[i] = fields[i];
    return record;
}

QStringList LoginRecordFields::fields() const
{
    QStringList list;
    for (Field f : kFields)
        list << this->*f;
    return list;
}

LoginRecordFields LoginRecordFields::trimmed() const
{
    LoginRecordFields record;
    for (Field f : kFields)
        record.*f = (this->*f).trimmed();
    return record;
}

bool LoginRecordFields::isSuperUser() const
{
    // An exact comparison, so an ID with blanks around it matches only after trimmed.
    return LoginUserID == kSuperUserId;
}
