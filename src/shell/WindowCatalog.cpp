#include "WindowCatalog.h"

#include "frmAbout.h"

#include <QHash>

#include <functional>

namespace WindowCatalog {

namespace {

using Factory = std::function<QWidget *()>;

const QHash<QString, Factory> &factories()
{
    static const QHash<QString, Factory> table = {
        {QStringLiteral("frmAbout"), [] { return new frmAbout; }},
    };
    return table;
}

} // namespace

QWidget *create(const QString &windowName)
{
    const auto it = factories().find(windowName);
    return it == factories().end() ? nullptr : (*it)();
}

} // namespace WindowCatalog
