#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Canvas;
class Printer;

// The paper write-off lists, titled "票据核销清单", drawn in twips.
namespace WriteOffSheets {

// The marked books of the write-off window, with its heading fields and running totals.
struct ProcessingSheet
{
    QString department;
    QDate date;
    QString number;
    QStringList headers;        // the twelve printed columns' grid headings
    QList<double> anchors;      // where each printed column starts, twips
    QList<QStringList> rows;    // twelve cells each, as the grid shows them
    QStringList totals;         // under columns 6 to 11: 开票, 作废, 未用, 开票金额, 未收款, 未收款金额
};

// One stored write-off record as the records window shows it.
struct RecordSheet
{
    QString department;
    QString operatorName;
    QString date;
    QString number;
    QString total; // the record's stored amount
    // 序, 票据类型, 入库编号, 入库时间, 编号范围, 核销份数, 开票份数, 金额
    QList<QStringList> lines;
};

// The fixed column heading of the record list; its labels place the columns.
extern const QString kRecordHeading;

// Landscape, whatever the printer was set to; pages break on the remaining height, each with the heading.
void printProcessing(Printer &printer, const ProcessingSheet &sheet);
// Portrait, whatever an earlier job left; pages break on the remaining height, each with the heading.
void printRecord(Printer &printer, const RecordSheet &sheet);
// The record on one page of the preview, titled "票据核销记录"; lines past the page are not shown.
void drawPreview(Canvas &page, const RecordSheet &sheet);

} // namespace WriteOffSheets
