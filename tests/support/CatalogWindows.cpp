#include "CatalogWindows.h"

#include "billissue/Frm票据领用记录.h"
#include "billstock/frm批量生成票据.h"
#include "shell/WindowCatalog.h"

namespace {

const QString kBatchStockIn = QStringLiteral("frm批量生成票据");
const QString kIssueRecords = QStringLiteral("Frm票据领用记录");

} // namespace

QStringList catalogWindowNames()
{
    QStringList names = WindowCatalog::names() << kBatchStockIn << kIssueRecords;
    names.sort();
    return names;
}

QWidget *openCatalogWindow(const QString &name)
{
    if (name == kBatchStockIn)
        return new frm批量生成票据(1);
    if (name == kIssueRecords)
        return Frm票据领用记录::open(1);
    return WindowCatalog::create(name);
}
