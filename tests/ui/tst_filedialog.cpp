/*
 * Opens the application's open and save dialogs on a temporary folder that holds one folder and
 * one file, and checks the texts their detail list shows for type, size and date. Set-up puts the
 * Chinese locale and translations in place before a dialog is made. Each case blocks in the modal
 * dialog while a timer queued beforehand reads the wanted cell and rejects the dialog, so the text
 * is compared after it has closed.
 */
#include "ui/Dialogs.h"
#include "shell/ApplicationSetup.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

// The file dialogs speak Chinese in their lists too, whatever the desktop's language: the test runs
// in the C locale, as a desktop set to English would.
class tst_FileDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listTexts_data();
    void listTexts();

private:
    QTemporaryDir m_folder;
};

void tst_FileDialog::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QVERIFY(installChineseTranslations());
    QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("归档")));
    QFile file(m_folder.filePath(QStringLiteral("清单.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One byte, so the size column has to read 1 字节.
    file.write("1");
}

void tst_FileDialog::listTexts_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("pattern");
    // The entries are made during the run, so the pattern fixes the form of the date and not its
    // value.
    const QString day = QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$");
    for (const bool save : {true, false}) {
        const QString dialog = save ? QStringLiteral("save: ") : QStringLiteral("open: ");
        QTest::newRow(qPrintable(dialog + "folder's type")) << save << "归档" << 2 << "^文件夹$";
        QTest::newRow(qPrintable(dialog + "folder's date")) << save << "归档" << 3 << day;
        QTest::newRow(qPrintable(dialog + "file's size")) << save << "清单.txt" << 1 << "^1 字节$";
        QTest::newRow(qPrintable(dialog + "file's date")) << save << "清单.txt" << 3 << day;
    }
}

// What the open dialog's detail list shows in `column` of the row named `name`.
static QString shownText(const QString &name, int column)
{
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return QStringLiteral("(no file dialog)");
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    const QAbstractItemModel *model = view->model();
    QString text = QStringLiteral("(not listed)");
    // A name not listed in time shows in the text returned.
    (void)QTest::qWaitFor([&] {
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex first = model->index(row, 0, view->rootIndex());
            if (first.data().toString() == name)
                text = model->index(row, column, view->rootIndex()).data().toString();
        }
        // Texts that begin with a parenthesis are this function's own markers, so the wait goes on
        // past them and past cells still empty.
        return !text.startsWith(u'(') && !text.isEmpty();
    });
    // Ends the dialog's own event loop; without it the call in listTexts would not return.
    dialog->reject();
    return text;
}

void tst_FileDialog::listTexts()
{
    QFETCH(bool, save);
    QFETCH(QString, name);
    QFETCH(int, column);
    QFETCH(QString, pattern);
    QString text;
    // Queued first, because the call below blocks; the timer then fires inside the dialog's event
    // loop, while `text` is still in scope.
    QTimer::singleShot(0, this, [&] { text = shownText(name, column); });
    const QString filter = QStringLiteral("所有文件 (*)");
    const QString chosen = save ? Dialogs::saveFileName(QStringLiteral("保存"), filter, m_folder.path())
                                : Dialogs::openFileName(QStringLiteral("打开"), filter, m_folder.path());
    QVERIFY(chosen.isEmpty());
    QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
}

QTEST_MAIN(tst_FileDialog)
#include "tst_filedialog.moc"
