#include "WindowCatalog.h"

#include "frmAbout.h"
#include "payment/frm报销支付确认.h"
#include "payment/frm报销支付确认单.h"
#include "payment/frm报销清单.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"

#include <QHash>

#include <functional>

namespace WindowCatalog {

namespace {

using Factory = std::function<QWidget *()>;

const QHash<QString, Factory> &factories()
{
    static const QHash<QString, Factory> table = {
        {QStringLiteral("frmAbout"), [] { return new frmAbout; }},
        {QStringLiteral("frm报销支付确认"), [] { return new frm报销支付确认; }},
        // One slip browser serves the menu and the payment window's pages.
        {QStringLiteral("frm报销支付确认单"), [] { return frm报销支付确认单::instance(); }},
        {QStringLiteral("frm报销清单"), [] { return new frm报销清单; }},
    };
    return table;
}

} // namespace

QWidget *create(const QString &windowName)
{
    const auto it = factories().find(windowName);
    if (it == factories().end())
        return nullptr;
    try {
        return (*it)();
    } catch (const DbError &e) {
        // A window whose loading fails on the database is not opened.
        Dialogs::message(e.description());
        return nullptr;
    }
}

} // namespace WindowCatalog
