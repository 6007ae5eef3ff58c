#include "WindowCatalog.h"

#include "frmAbout.h"
#include "billwriteoff/frm票据核销.h"
#include "billwriteoff/frm票据税务注销处理.h"
#include "billadmin/frm票据簿共用设置.h"
#include "billadmin/frm税控机设置.h"
#include "billadmin/frm票据管理人员设置.h"
#include "billstock/frm票据入库.h"
#include "billissue/frm票据领用.h"
#include "billstock/frm票据使用查询.h"
#include "billstock/frm票据库存情况统计.h"
#include "billstock/frm管理处现有票据查询.h"
#include "billstock/frm部门票据领用汇总.h"
#include "documents/Frm物资采购报销详细信息.h"
#include "documents/frm合同信息浏览.h"
#include "income/frm收入凭证审核.h"
#include "mapping/frm会计科目第三方对照表设置.h"
#include "mapping/frm财务部门对照表设置.h"
#include "payment/frm报销支付确认.h"
#include "payment/frm报销支付确认单.h"
#include "payment/frm报销清单.h"
#include "payroll/frm奖金Finora.h"
#include "payroll/frm工资Finora.h"
#include "db/DbError.h"
#include "sealing/frm封帐处理.h"
#include "sealing/frm解封帐处理.h"
#include "sealing/frm解帐处理.h"
#include "session/Presenter.h"
#include "upload/frm财务凭证上传.h"
#include "upload/frm财务凭证上传New.h"
#include "voucherprint/frm收款凭证打印.h"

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
        {QStringLiteral("frm收入凭证审核"), [] { return new frm收入凭证审核; }},
        {QStringLiteral("frm会计科目第三方对照表设置"), []() -> QWidget * {
             auto *window = new frm会计科目第三方对照表设置;
             if (!window->closedAtLoad())
                 return window;
             delete window; // no package named: it said so and is not shown
             return nullptr;
         }},
        {QStringLiteral("frm财务部门对照表设置"), [] { return new frm财务部门对照表设置; }},
        {QStringLiteral("frm票据领用"), [] { return new frm票据领用; }},
        {QStringLiteral("frm票据核销"), [] { return new frm票据核销; }},
        {QStringLiteral("frm票据税务注销处理"), [] { return new frm票据税务注销处理; }},
        {QStringLiteral("frm工资Finora"), [] { return new frm工资Finora; }},
        {QStringLiteral("frm奖金Finora"), [] { return new frm奖金Finora; }},
        {QStringLiteral("frm票据入库"), [] { return new frm票据入库; }},
        {QStringLiteral("frm税控机设置"), [] { return new frm税控机设置; }},
        {QStringLiteral("frm票据簿共用设置"), [] { return new frm票据簿共用设置; }},
        {QStringLiteral("frm票据管理人员设置"), [] { return new frm票据管理人员设置; }},
        // No menu command opens it; its opener fills the header labels and the tag first.
        {QStringLiteral("frm收款凭证打印"), [] { return new frm收款凭证打印; }},
        {QStringLiteral("frm财务凭证上传New"), [] { return new frm财务凭证上传New; }},
        // The older upload window has no menu command; it opens by its name.
        {QStringLiteral("frm财务凭证上传"), [] { return new frm财务凭证上传; }},
        {QStringLiteral("frm票据使用查询"), [] { return new frm票据使用查询; }},
        {QStringLiteral("frm管理处现有票据查询"), [] { return new frm管理处现有票据查询; }},
        {QStringLiteral("frm票据库存情况统计"), [] { return new frm票据库存情况统计; }},
        {QStringLiteral("frm部门票据领用汇总"), [] { return new frm部门票据领用汇总; }},
        // No menu command opens these two; their openers set the contract or the claim first.
        {QStringLiteral("frm合同信息浏览"), [] { return new frm合同信息浏览; }},
        {QStringLiteral("Frm物资采购报销详细信息"), [] { return new Frm物资采购报销详细信息; }},
        {QStringLiteral("frm封帐处理"), [] { return new frm封帐处理; }},
        {QStringLiteral("frm解帐处理"), [] { return new frm解帐处理; }},
        {QStringLiteral("frm解封帐处理"), [] { return new frm解封帐处理; }},
    };
    return table;
}

} // namespace

QWidget *create(const QString &windowName)
{
    const auto it = factories().find(windowName);
    if (it == factories().end())
        return nullptr;
    // A window whose loading fails on the database, or reads an amount beyond Money's range, is not opened.
    QWidget *window = nullptr;
    Presenter::show(outcomeOf([&] {
        window = (*it)();
        return Outcome::done();
    }));
    return window;
}

QStringList names()
{
    return factories().keys();
}

} // namespace WindowCatalog
