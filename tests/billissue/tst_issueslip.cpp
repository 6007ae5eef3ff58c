#include "billissue/IssueSlip.h"
#include "platform/Printer.h"
#include "platform/Settings.h"
#include "support/PdfText.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_IssueSlip : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void explore();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pdf;
};

void tst_IssueSlip::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    Settings::useFolder(m_dir->path());
    m_pdf = m_dir->filePath(QStringLiteral("slip.pdf"));
    Printer::setPdfOutput(m_pdf);
}

void tst_IssueSlip::cleanup()
{
    Printer::setPdfOutput({});
}

void tst_IssueSlip::explore()
{
    IssueSlip::Content c{QString(), QString(), QString(), QString(), {}, QStringLiteral("12.50")};
    for (int i = 1; i <= 51; ++i)
        c.rows << QStringList{QString::number(i), "收款收据", "2026-0001", "2026/11/2", "0001-0050", "50", "0001", "12.5"};
    QVERIFY(IssueSlip::print(IssueSlip::Variant::RecordsWindow, c, QDate(2026, 12, 1)).isEmpty());
    QProcess::execute("cp", {m_pdf, "/tmp/i19/slip.pdf"});
}

QTEST_MAIN(tst_IssueSlip)
#include "tst_issueslip.moc"
