/*
 * Puts text into limited boxes by key, clipboard, drop and input method, then checks what the box
 * holds and which messages were given. limitText finds the length by its first two names, and its
 * third opens the message of a refusal. A paste or a drop that is too long is refused whole and
 * told once, while a key or an input method's text past the end is dropped without a word. The
 * messages gather in the responder, which is new for each data row.
 */
#include "ui/TextLimit.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTest>

#include <memory>

// What reaches a limited box by other ways than the window tests' typing and pasting: a drop, the
// input method, a line break, and an editor limited again for another column.
class tst_TextLimit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pastePastTheLengthIsRefusedWhole_data();
    void pastePastTheLengthIsRefusedWhole();
    void dropPastTheLengthIsRefused_data();
    void dropPastTheLengthIsRefused();
    void multiLineTakesNoMoreThanItsLength_data();
    void multiLineTakesNoMoreThanItsLength();
    void editorTakesTheLimitOfItsColumn();
    void readOnlyBoxSaysNothing();

private:
    // Collects the messages instead of a person reading them. A count of 1 in a test means its own
    // refusal alone, as nothing is carried over from the row before.
    std::unique_ptr<TestResponder> m_responder;
};

// Qt Test calls this before each data row as well as each test function, so the responder is in
// place before a box is limited.
void tst_TextLimit::init()
{
    m_responder = std::make_unique<TestResponder>();
}

// Runs after a failed check too. Without it init() would make the next responder while the old one
// still existed.
void tst_TextLimit::cleanup()
{
    m_responder.reset();
}

// The box already holds the two letters "ab" when the paste comes: 98 + 2 is just the 100 allowed,
// 99 + 2 is one past.
void tst_TextLimit::pastePastTheLengthIsRefusedWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("pasted");
    QTest::addColumn<bool>("taken");
    for (const char *kind : {"line", "combo box", "plain text", "rich text"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, fits").arg(kind))) << kind << 98 << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, one past").arg(kind))) << kind << 99 << false;
    }
}

// Ctrl+V of a text one past the length leaves the box as it was, in every kind of box. An
// editable combo box holds the focus for its line, so the keys reach the line by the combo box.
void tst_TextLimit::pastePastTheLengthIsRefusedWhole()
{
    QFETCH(QString, kind);
    QFETCH(int, pasted);
    QFETCH(bool, taken);
    // Takes the box by its own type, as limitText is to get a QLineEdit or a QComboBox and not a
    // bare QWidget, and only then hands it over as an owned QWidget.
    const auto limited = [](auto *box) {
        limitText(box, u"票据核销记录", u"核销说明", QStringLiteral("核销原因"));
        return std::unique_ptr<QWidget>(box);
    };
    std::unique_ptr<QWidget> box;
    if (kind == u"line") {
        box = limited(new QLineEdit);
    } else if (kind == u"combo box") {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        box = limited(combo);
    } else if (kind == u"plain text") {
        box = limited(new QPlainTextEdit);
    } else {
        box = limited(new QTextEdit);
    }
    // Asked through the plain QWidget, so the limit has to be found whatever kind of box it is.
    QVERIFY(isTextLimited(box.get()));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    box->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    QApplication::clipboard()->setText(QString(pasted, u'贴'));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    // Read by property name, since the four kinds share no getter: the combo box has
    // "currentText", the line "text", and both multi-line editors "plainText".
    const QString held = box->property(qobject_cast<QComboBox *>(box.get()) ? "currentText"
                                       : qobject_cast<QLineEdit *>(box.get())  ? "text"
                                                                               : "plainText")
                             .toString();
    // A refused paste leaves 2, the typed "ab"; filling up to 100 and cutting the rest would be
    // wrong as well.
    QCOMPARE(held.size(), taken ? pasted + 2 : 2);
    QCOMPARE(m_responder->messages.size(), taken ? 0 : 1);
    if (!taken)
        QVERIFY(m_responder->messages[0].text.startsWith(
            QStringLiteral("核销原因最多只能有100个字，放入这段文字后会有101个字")));
}

// Each box starts with "ab", so the line's 50 are reached by 48 and passed by 49, the multi-line
// box's 500 by 498 and 499.
void tst_TextLimit::dropPastTheLengthIsRefused_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<bool>("taken");
    QTest::newRow("line, fits") << false << 48 << true;
    QTest::newRow("line, one past") << false << 49 << false;
    QTest::newRow("multi-line, fits") << true << 498 << true;
    QTest::newRow("multi-line, one past") << true << 499 << false;
}

void tst_TextLimit::dropPastTheLengthIsRefused()
{
    QFETCH(bool, multiLine);
    QFETCH(int, dropped);
    QFETCH(bool, taken);
    QLineEdit line;
    QPlainTextEdit text;
    limitText(&line, u"报销附件", u"签报号", QStringLiteral("文件号"));
    limitText(&text, u"报销附件", u"备注", QStringLiteral("备注"));
    QWidget *box = multiLine ? static_cast<QWidget *>(&text) : &line;
    // A text edit is a scroll area and takes its drops on the viewport, a line edit on itself.
    QWidget *target = multiLine ? text.viewport() : box;
    line.setText(QStringLiteral("ab"));
    text.setPlainText(QStringLiteral("ab"));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QMimeData mime;
    mime.setText(QString(dropped, u'拖'));
    // The drop goes to the widget that took the drag's entry.
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The drag is let in even when its text is too long: the length is judged at the drop, so the
    // check below holds for the refused rows too.
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    const QString held = multiLine ? text.toPlainText() : line.text();
    // Only the length is compared, as the text may land before, within or after "ab".
    QCOMPARE(held.size(), taken ? dropped + 2 : 2);
    QCOMPARE(m_responder->messages.size(), taken ? 0 : 1);
    if (!taken)
        QVERIFY(m_responder->messages[0].text.startsWith(multiLine ? QStringLiteral("备注最多只能有500个字")
                                                                   : QStringLiteral("文件号最多只能有50个字")));
}

void tst_TextLimit::multiLineTakesNoMoreThanItsLength_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("a key") << "key";
    QTest::newRow("Return") << "return";
    QTest::newRow("the input method") << "input method";
}

// Fills the box to its 500, tries one character more in the way given, and then shows that a full
// box can still be edited.
void tst_TextLimit::multiLineTakesNoMoreThanItsLength()
{
    QFETCH(QString, way);
    QPlainTextEdit text;
    limitText(&text, u"报销附件", u"备注", QStringLiteral("备注"));
    text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&text));
    text.setFocus();
    text.setPlainText(QString(499, u'x'));
    // setPlainText leaves the cursor at the start, and the texts compared below have the typed
    // letter at the end.
    text.moveCursor(QTextCursor::End);
    QTest::keyClick(&text, Qt::Key_Y);
    QCOMPARE(text.toPlainText().size(), 500);
    if (way == u"key") {
        QTest::keyClick(&text, Qt::Key_Z);
    } else if (way == u"return") {
        QTest::keyClick(&text, Qt::Key_Return);
    } else {
        // Sent by hand, as an input method would deliver a finished character without any key
        // press.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("字"));
        QApplication::sendEvent(&text, &commit);
    }
    // The whole text is compared, so a line break that was let in, or a last letter replaced,
    // fails as surely as a longer text.
    QCOMPARE(text.toPlainText(), QString(499, u'x') + u'y');
    // Over a selection the keys replace it, and so fit.
    text.moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    // The "y" is selected: 500 - 1 + 1 is still 500, so a guard that only looked at the full
    // length would wrongly stop this key.
    QTest::keyClick(&text, Qt::Key_Z);
    QCOMPARE(text.toPlainText(), QString(499, u'x') + u'z');
    // Holds for all three ways, so none of the refused characters brought up a message.
    QVERIFY(m_responder->messages.isEmpty());
}

// The same editor is limited twice, and the second call has to replace both the length and the
// name in the message.
void tst_TextLimit::editorTakesTheLimitOfItsColumn()
{
    QLineEdit editor;
    limitText(&editor, u"奖金出纳记录清单", u"银行", QStringLiteral("张三的银行"));
    QCOMPARE(editor.maxLength(), 100);
    limitText(&editor, u"奖金出纳记录清单", u"卡号", QStringLiteral("张三的卡号"));
    QCOMPARE(editor.maxLength(), 50);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setFocus();
    // 51 would fit the first column's 100 but not the second's 50, so a refusal proves which limit
    // is in force.
    QApplication::clipboard()->setText(QString(51, u'9'));
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    // By its maxLength alone a QLineEdit would keep the first 50 characters; empty means the paste
    // was refused whole.
    QVERIFY(editor.text().isEmpty());
    QCOMPARE(m_responder->messages.size(), 1); // one guard, however often limited
    QVERIFY(m_responder->messages[0].text.startsWith(QStringLiteral("张三的卡号最多只能有50个字")));
}

// A box that takes no text refuses nothing: it pastes nothing anyway.
void tst_TextLimit::readOnlyBoxSaysNothing()
{
    QLineEdit box;
    limitText(&box, u"报销附件", u"签报号", QStringLiteral("文件号"));
    // Set after the limit, so the box has to be found read-only when the paste comes, not when it
    // was limited.
    box.setReadOnly(true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    // One past the 50 of this column, so a box that could be written to would give a message here.
    QApplication::clipboard()->setText(QString(51, u'9'));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(box.text().isEmpty());
    QVERIFY(m_responder->messages.isEmpty());
}

QTEST_MAIN(tst_TextLimit)
#include "tst_textlimit.moc"
