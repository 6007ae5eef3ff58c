#include "BonusWorkbooks.h"

#include "files/Workbook.h"

#include <QFileInfo>

#include <functional>

namespace BonusWorkbooks {

namespace {

const QString kFont = QStringLiteral("微软雅黑");
constexpr unsigned kBrown = 0x996633; // RGB(153, 102, 51)
constexpr unsigned kWhite = 0xFFFFFF;
constexpr int kAllColumns = 16384;

Outcome failed(const QString &error)
{
    return Outcome::refused(QStringLiteral("导出失败：%1").arg(error), Dialogs::Icon::Warning);
}

// Opens the workbook, empties (or adds) the sheet, lets `write` fill it and saves in place.
Outcome writeSheet(const QString &path, const QString &sheetName, const std::function<bool(Worksheet &, QString *)> &write)
{
    // The workbook layer writes Office Open XML only; an old .xls would be a different format.
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        return Outcome::refused(QStringLiteral("只能导出为 .xlsx 格式的 Excel 文件，请另选文件名。"));
    Workbook book;
    QString error;
    if (!book.open(path, &error))
        return failed(error);
    Worksheet *sheet = book.sheetToWrite(sheetName, &error);
    if (!sheet)
        return failed(error);
    const CellRange used = sheet->usedRange();
    if (!used.isEmpty() && !sheet->clear({1, 1, used.lastRow, kAllColumns}, &error))
        return failed(error);
    if (!write(*sheet, &error) || !book.save(&error))
        return failed(error);
    return Outcome::done();
}

bool centreBoth(Worksheet &sheet, const CellRange &range, QString *error)
{
    return sheet.setHorizontalAlignment(range, HorizontalAlignment::Center, error)
           && sheet.setVerticalAlignment(range, VerticalAlignment::Center, error);
}

} // namespace

Outcome writePaymentList(const QString &path, const QList<QStringList> &lines)
{
    return writeSheet(path, QStringLiteral("清单"), [&](Worksheet &sheet, QString *error) {
        const int last = int(lines.size()) + 1;
        bool ok = sheet.setText(1, 1, QStringLiteral("姓名"), error) && sheet.setText(1, 2, QStringLiteral("卡号"), error)
                  && sheet.setText(1, 3, QStringLiteral("金额"), error);
        if (ok && last > 1)
            ok = sheet.setNumberFormat({2, 2, last, 3}, QStringLiteral("@"), error);
        for (int i = 0; ok && i < lines.size(); ++i) {
            ok = sheet.setText(i + 2, 1, lines[i].value(0), error) && sheet.setText(i + 2, 2, lines[i].value(1), error)
                 && sheet.setText(i + 2, 3, lines[i].value(2), error);
        }
        return ok && centreBoth(sheet, {1, 1, 1, 3}, error) && sheet.setColumnWidth(2, 20, error)
               && sheet.setFontName({1, 1, last, 3}, kFont, error) && sheet.setFontSize({1, 1, last, 3}, 9, error)
               && sheet.setThinBorders({1, 1, last, 3}, error);
    });
}

Outcome writeDetailList(const QString &path, const QStringList &headers, const QList<QStringList> &lines)
{
    return writeSheet(path, QStringLiteral("详细清单"), [&](Worksheet &sheet, QString *error) {
        const int last = int(lines.size()) + 1;
        bool ok = true;
        for (int c = 0; ok && c < 8; ++c)
            ok = sheet.setText(1, c + 1, headers.value(c), error);
        if (ok && last > 1) {
            ok = sheet.setNumberFormat({2, 5, last, 5}, QStringLiteral("@"), error)
                 && sheet.setNumberFormat({2, 8, last, 8}, QStringLiteral("@"), error);
        }
        for (int i = 0; ok && i < lines.size(); ++i) {
            for (int c = 0; ok && c < 8; ++c) {
                const QString text = lines[i].value(c);
                // The amount goes in as a number; the other columns stay text as shown.
                ok = (c == 6 && !text.isEmpty()) ? sheet.setNumber(i + 2, c + 1, text, error)
                                                  : sheet.setText(i + 2, c + 1, text, error);
            }
        }
        return ok && sheet.setFillColor({1, 1, last, 1}, kBrown, error) && sheet.setFontColor({1, 1, last, 1}, kWhite, error)
               && sheet.setFillColor({1, 1, 1, 8}, kBrown, error) && sheet.setFontColor({1, 1, 1, 8}, kWhite, error)
               && centreBoth(sheet, {1, 1, 1, 8}, error) && sheet.setColumnWidth(1, 4, error)
               && sheet.setColumnWidth(2, 24, error) && sheet.setColumnWidth(3, 28, error)
               && sheet.setColumnWidth(4, 31, error) && sheet.setColumnWidth(8, 22, error)
               && sheet.setFontName({1, 1, last, 8}, kFont, error) && sheet.setFontSize({1, 1, last, 8}, 10.5, error)
               && sheet.setThinBorders({1, 1, last, 8}, error);
    });
}

} // namespace BonusWorkbooks
