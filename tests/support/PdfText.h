#pragma once

#include <QStringList>

// The text of each page of a PDF file, read with pdftotext; empty when it cannot be read.
QStringList pdfPages(const QString &path);
