#pragma once

#include "support/TestDatabase.h"
#include "voucherprint/core/VoucherPage.h"
#include "voucherprint/frm财务凭证打印.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

// A small voucher layout: seven columns between the lines at x = 10, 60, 80, 110, 135, 155,
// 175 and 200; the title band from y = 40, `detailRows` detail rows from 47 every 7 mm, then
// the totals row (from 75 with four rows); every field key placed once.
inline void insertVoucherLayout(TestDatabase &db, int id = 1, int detailRows = 4)
{
    const int totalsTop = 47 + 7 * detailRows;
    QString sql = QStringLiteral("INSERT INTO [凭证自定义格式] ([ID], [格式代号], [格式名称], [高], [宽]) VALUES (%1, 'T', '测试', 148, 210);").arg(id);
    for (int x : {10, 60, 80, 110, 135, 155, 175, 200})
        sql += QStringLiteral("INSERT INTO [凭证自定义格式线] ([格式ID], [X1], [X2], [Y1], [Y2], [W]) VALUES (%1, %2, %2, 40, %3, 1);").arg(id).arg(x).arg(totalsTop + 7);
    for (int y = 40; y <= totalsTop + 7; y += 7)
        sql += QStringLiteral("INSERT INTO [凭证自定义格式线] ([格式ID], [X1], [X2], [Y1], [Y2], [W]) VALUES (%1, 10, 200, %2, %2, 1);").arg(id).arg(y);
    sql += QStringLiteral("INSERT INTO [凭证自定义格式文字] ([格式ID], [内容], [L], [T], [字体], [字号], [粗体]) VALUES (%1, '付款凭证标题', 90, 5, '黑体', 16, 1);").arg(id);
    const QStringList keys = {"凭证类型", "凭证日期", "凭证编号", "附件张数", "核算单位", "收/付款方式", "单位(个人)",
                              "报销人", "制单人", "摘要", "科目代码", "科目名称", "借方金额", "贷方金额", "税额", "合计",
                              "合计(大写)", "审批"};
    for (int i = 0; i < keys.size(); ++i)
        sql += QStringLiteral("INSERT INTO [凭证自定义格式内容] ([格式ID], [内容], [L], [T], [W], [行], [字体], [字号], [粗体]) "
                              "VALUES (%1, '%2', %3, %4, 30, 1, '宋体', 10, 0);")
                   .arg(id)
                   .arg(keys[i])
                   .arg(i < 9 ? 12 + (i % 3) * 60 : i < 16 ? 12 + (i - 9) * 25 : 12)
                   .arg(i < 9 ? 14 + (i / 3) * 8 : i < 16 ? 41 : totalsTop + 1 + (i - 16) * 12);
    db.exec(sql);
}

// The caption of the first field with this key.
inline QString caption(const VoucherPage &page, const QString &key)
{
    for (int i = 0; i < page.layout.fields.size(); ++i) {
        if (page.layout.fields[i].key == key)
            return page.fields[i].text;
    }
    return QStringLiteral("<none>");
}

inline QStringList textsOf(const QList<VoucherText> &items)
{
    QStringList texts;
    for (const VoucherText &t : items)
        texts.append(t.text);
    return texts;
}

inline QStringList cellTexts(const VoucherPage &page)
{
    QStringList texts;
    for (const VoucherCell &c : page.cells)
        texts.append(c.text.text);
    return texts;
}

// Runs `press`, which may open the claim voucher window modally, and closes that window once it
// has prepared. The claims it showed; none when no window opened.
inline std::optional<QList<qint64>> claimsOfVoucherWindow(const std::function<void()> &press)
{
    std::optional<QList<qint64>> claims;
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        auto *window = dynamic_cast<frm财务凭证打印 *>(QApplication::activeModalWidget());
        if (!window)
            return;
        window->prepareIfNeeded();
        claims = window->document().claimIds();
        window->reject();
    });
    press();
    return claims;
}
