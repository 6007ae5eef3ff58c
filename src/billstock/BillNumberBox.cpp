#include "BillNumberBox.h"

#include "billstock/core/BillNumbers.h"
#include "ui/Dialogs.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// The box takes the text the validator gives back: so a paste goes in trimmed, not refused whole.
class BillNumberValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &text, int &position) const override
    {
        const QString number = text.trimmed();
        if (!number.isEmpty() && !BillNumbers::isDigits(number))
            return Invalid;
        const int leading = int(text.indexOf(number));
        position = qBound(0, position - leading, int(number.size()));
        text = number;
        return Acceptable;
    }
};

} // namespace

void limitToBillNumber(QLineEdit *box, const QString &field)
{
    box->setValidator(new BillNumberValidator(box));
    QObject::connect(box, &QLineEdit::inputRejected, box, [box, field] {
        // Still holding the refused text here; a text cut at the box's length holds digits, and
        // a stored one the window shows (not modified) is not the user's doing.
        if (!box->isModified() || BillNumbers::isDigits(box->text().trimmed()))
            return;
        // Shown once the box holds its text again: the box takes the focus from it, and what reads
        // the number as the focus leaves must not read the refused text.
        QMetaObject::invokeMethod(
            box,
            [box, field] {
                Dialogs::message(QStringLiteral("%1只能输入数字").arg(field), Dialogs::Buttons::Ok,
                                 Dialogs::Icon::Information, QStringLiteral("提示"), box);
            },
            Qt::QueuedConnection);
    });
}
