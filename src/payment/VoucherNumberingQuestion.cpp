/*
 * Only an explicit Yes counts as agreement; any other answer the box gives comes back as false,
 * which means no printing.
 */
#include "VoucherNumberingQuestion.h"

#include "ui/Dialogs.h"

namespace VoucherNumbering {

bool askToNumber(QWidget *parent)
{
    const QString question = QStringLiteral("打印凭证之前必须先获得凭证编号\n是否要生成凭证编号？\n\n"
                                            "*如果选择否，则退出打印*");
    return Dialogs::message(question, Dialogs::Buttons::YesNo, Dialogs::Icon::Warning, {}, parent)
           == Dialogs::Answer::Yes;
}

} // namespace VoucherNumbering
