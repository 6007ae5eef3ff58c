#pragma once

#include "Canvas.h"

#include <QPageLayout>
#include <QPageSize>

#include <memory>

class DraftFile;
class QPainter;
class QPrinter;

// The printer in use: a job starts with the first drawing, newPage() starts a
// sheet and endDoc() sends the job. When a test or the setting
// Finora/PrintToPdf names a file, the job is written there as PDF instead: beside
// it first, and in its place only when the whole job is written.
class Printer : public Canvas
{
public:
    static Printer &instance();

    void newPage();
    void endDoc();
    // Drops a job that failed half-way, so the next job starts clean; the PDF file is left as it was.
    void killDoc();
    bool jobOpen() const { return m_painter != nullptr; }

    QPageLayout::Orientation orientation() const;
    void setOrientation(QPageLayout::Orientation orientation);
    QPageSize paperSize() const;
    void setPaperSize(const QPageSize &size);
    // The blank edges of a sheet in this orientation, in twips: the printable area, where
    // drawing starts, lies inside them.
    QMarginsF marginsTwips(QPageLayout::Orientation orientation) const;

    // Printer set-up through the dialog layer; false when the user cancelled.
    bool setUp();

    // Test hook and setting: print to this PDF file; empty prints on the system printer.
    static void setPdfOutput(const QString &path);
    QPrinter *qprinter();

protected:
    QPainter *painter() override;
    const QPaintDevice *device() const override;
    QSizeF areaPixels() const override;

private:
    Printer();
    ~Printer();
    void applyOutput();
    static QString unfinishedPdf(const DraftFile &pdf);

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<DraftFile> m_pdf; // the job's PDF file until it is whole
};
