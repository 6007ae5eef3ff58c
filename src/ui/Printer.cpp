#include "Printer.h"

#include "Dialogs.h"
#include "files/DraftFile.h"
#include "files/FileFailure.h"
#include "base/Settings.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {

QString g_pdfOutput;

// The PDF engine lets failed writes pass unseen. A whole file ends with the offset of its
// cross-reference table, and that table stands there: a file cut short, or with a gap, fails one.
bool isWholePdf(const QString &path)
{
    QFile file(path);
    constexpr qint64 kTail = 64;
    const qint64 size = file.open(QIODevice::ReadOnly) ? file.size() : 0;
    if (size < kTail || !file.seek(size - kTail))
        return false;
    static const QRegularExpression trailer(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch match = trailer.match(QString::fromLatin1(file.read(kTail)));
    const qint64 table = match.hasMatch() ? match.captured(1).toLongLong() : size;
    return table < size && file.seek(table) && file.read(4) == "xref";
}

} // namespace

Printer &Printer::instance()
{
    static Printer printer;
    return printer;
}

Printer::Printer()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setPageSize(QPageSize(QPageSize::A4));
}

Printer::~Printer() = default;

void Printer::setPdfOutput(const QString &path)
{
    g_pdfOutput = path;
}

void Printer::applyOutput()
{
    QString pdf = g_pdfOutput;
    if (pdf.isEmpty())
        pdf = Settings::value(Settings::kOwnSection, QStringLiteral("PrintToPdf"));
    if (!pdf.isEmpty()) {
        // The engine writes the file as it goes: a job that stops half-way must not replace the file there.
        m_pdf = std::make_unique<DraftFile>(pdf);
        QString reason;
        if (!m_pdf->create(&reason)) {
            m_pdf.reset();
            throw PrintError(QStringLiteral("无法写入文件: %1(%2)").arg(pdf, reason));
        }
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_pdf->path());
        return;
    }
    m_printer->setOutputFormat(QPrinter::NativeFormat);
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        throw PrintError(QStringLiteral("没有安装打印机"));
}

QPainter *Printer::painter()
{
    if (m_painter)
        return m_painter.get();
    applyOutput();
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_printer.get())) {
        const std::unique_ptr<DraftFile> pdf = std::move(m_pdf);
        throw PrintError(pdf ? QStringLiteral("无法写入文件: ") + pdf->target() : QStringLiteral("打印机拒绝了打印作业"));
    }
    m_painter = std::move(painter);
    return m_painter.get();
}

// The PDF engine fails a new page when its file could not take the page before.
void Printer::newPage()
{
    painter();
    if (!m_printer->newPage())
        throw PrintError(m_pdf ? unfinishedPdf(*m_pdf) : QStringLiteral("打印机无法开始新的一页"));
}

void Printer::endDoc()
{
    if (!m_painter)
        return;
    const bool ok = m_painter->end();
    m_painter.reset();
    const std::unique_ptr<DraftFile> pdf = std::move(m_pdf);
    if (!ok)
        throw PrintError(QStringLiteral("打印作业没有完成"));
    if (!pdf)
        return;
    if (!isWholePdf(pdf->path()))
        throw PrintError(unfinishedPdf(*pdf));
    QString reason;
    if (!pdf->commit(&reason))
        throw PrintError(QStringLiteral("打印作业没有完成，文件 %1 无法替换(%2)").arg(pdf->target(), reason));
}

// Told while the draft is still there, so that a disk it filled is seen full.
QString Printer::unfinishedPdf(const DraftFile &pdf)
{
    return QStringLiteral("打印作业没有完成，文件 %1 没有写完(%2)")
        .arg(pdf.target(), FileFailure::reason(pdf.path(), QFileDevice::WriteError));
}

void Printer::killDoc()
{
    if (m_painter) {
        m_printer->abort();
        m_painter->end();
        m_painter.reset();
    }
    m_pdf.reset();
}

QPageLayout::Orientation Printer::orientation() const
{
    return m_printer->pageLayout().orientation();
}

void Printer::setOrientation(QPageLayout::Orientation orientation)
{
    m_printer->setPageOrientation(orientation);
}

QPageSize Printer::paperSize() const
{
    return m_printer->pageLayout().pageSize();
}

void Printer::setPaperSize(const QPageSize &size)
{
    m_printer->setPageSize(size);
}

QMarginsF Printer::marginsTwips(QPageLayout::Orientation orientation) const
{
    QPageLayout layout = m_printer->pageLayout();
    layout.setOrientation(orientation);
    constexpr double kTwipsPerPoint = 20;
    return layout.margins(QPageLayout::Point) * kTwipsPerPoint;
}

bool Printer::setUp()
{
    return Dialogs::printerSetup(m_printer.get());
}

QPrinter *Printer::qprinter()
{
    return m_printer.get();
}

const QPaintDevice *Printer::device() const
{
    return m_printer.get();
}

QSizeF Printer::areaPixels() const
{
    return m_printer->pageRect(QPrinter::DevicePixel).size();
}
