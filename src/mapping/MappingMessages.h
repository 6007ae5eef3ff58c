#pragma once

#include <QString>

class DbError;
class QLineEdit;
class QWidget;

// The boxes of the mapping windows: all titled "系统提示".
namespace MappingMessages {

inline const QString kNoPackage = QStringLiteral("第三方财务软件名称没有设置,请系统管理员设置!");

void inform(const QString &text);
// Shows why a command stops and puts the focus where the user has to act; always false.
bool refuse(const QString &text, QWidget *focus);
// True when the box holds nothing but blanks.
bool isBlank(const QLineEdit *box);
// A Yes/No question; true on Yes.
bool confirm(const QString &text);
// "错误码: n 错误描述: text", the form these windows report database failures in.
void showDatabaseError(const DbError &error);

} // namespace MappingMessages
