#include "StaleBooks.h"

#include <algorithm>

namespace {

// A box of hundreds of numbers helps nobody; the first ones show where to look.
constexpr qsizetype kNamedAtMost = 20;

} // namespace

void expectChanged(int changed, qsizetype expected)
{
    if (changed != expected)
        throw StaleBooks{};
}

Outcome staleRefusal(const QString &action, const StaleBooks &stale, const std::function<QStringList()> &readAgain)
{
    const QStringList books = stale.books.isEmpty() ? readAgain() : stale.books;
    if (books.isEmpty()) {
        return Outcome::refused(QStringLiteral("票据簿已被其他用户处理，本次%1没有保存，请刷新后重新选择。").arg(action),
                                Dialogs::Icon::Information);
    }
    QString named = books.first(std::min(books.size(), kNamedAtMost)).join(QStringLiteral("、"));
    if (books.size() > kNamedAtMost)
        named += QStringLiteral("等%1本").arg(books.size());
    return Outcome::refused(
        QStringLiteral("下列票据簿已被其他用户处理，本次%1没有保存，请刷新后重新选择：%2").arg(action, named),
        Dialogs::Icon::Information);
}
