#include "TextLimit.h"

#include "Dialogs.h"
#include "base/ColumnLengths.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>

namespace {

// What the guard needs of a box: whether it takes text, its text's length, that of its
// selection, its paste, and its standard context menu.
struct BoxText
{
    std::function<bool()> readOnly;
    std::function<qsizetype()> length;
    std::function<qsizetype()> selected;
    std::function<void()> paste;
    std::function<QMenu *(QContextMenuEvent *)> menu;
};

// Watches the box (and the viewport of a multi-line one) for what would put text in it past
// the length: typing into a multi-line box, which has no length of its own, is stopped; a paste
// or a drop is refused with a message naming the field.
class LengthGuard : public QObject
{
public:
    LengthGuard(QWidget *box, BoxText text, bool typing)
        : QObject(box)
        , m_box(box)
        , m_text(std::move(text))
        , m_typing(typing)
    {
        setObjectName(QStringLiteral("lengthGuard"));
    }

    // The guard a box was given before, if any: an editor that serves several columns is
    // limited again as it moves.
    static LengthGuard *of(const QWidget *box)
    {
        for (QObject *child : box->children()) {
            if (child->objectName() == u"lengthGuard")
                return dynamic_cast<LengthGuard *>(child);
        }
        return nullptr;
    }

    void limit(int length, const QString &field)
    {
        m_length = length;
        m_field = field;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_text.readOnly())
            return false;
        // An editable combo box holds the focus for its line and hands it the keys past its
        // filters.
        if (watched == m_box->focusProxy())
            return event->type() == QEvent::KeyPress && keyPressed(static_cast<QKeyEvent *>(event));
        switch (event->type()) {
        case QEvent::KeyPress:
            return watched == m_box && keyPressed(static_cast<QKeyEvent *>(event));
        case QEvent::InputMethod:
            return m_typing && watched == m_box
                && !fits(m_text.length() - m_text.selected()
                         + static_cast<QInputMethodEvent *>(event)->commitString().length());
        case QEvent::ContextMenu:
            showMenu(static_cast<QContextMenuEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
                && QGuiApplication::clipboard()->supportsSelection()
                && !offered(QGuiApplication::clipboard()->text(QClipboard::Selection), m_text.length());
        case QEvent::Drop:
            return dropped(static_cast<QDropEvent *>(event));
        default:
            return false;
        }
    }

private:
    bool fits(qsizetype length) const { return length <= m_length; }

    bool keyPressed(QKeyEvent *event)
    {
        if (event->matches(QKeySequence::Paste))
            return !offered(QGuiApplication::clipboard()->text(), m_text.length() - m_text.selected());
        if (!m_typing)
            return false;
        const QString typed = event->text();
        const bool inserts = !typed.isEmpty() && (typed.at(0).isPrint() || typed == u"\r" || typed == u"\n");
        return inserts && !fits(m_text.length() - m_text.selected() + typed.length());
    }

    // True when `text` may go in beside `kept` characters; else says why not.
    bool offered(const QString &text, qsizetype kept)
    {
        if (fits(kept + text.length()))
            return true;
        Dialogs::message(QStringLiteral("%1最多只能有%2个字，放入这段文字后会有%3个字，所以没有放入。"
                                        "请先缩短这段文字再放入。")
                             .arg(m_field)
                             .arg(m_length)
                             .arg(kept + text.length()),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information, QStringLiteral("提示"), m_box);
        return false;
    }

    bool dropped(QDropEvent *event)
    {
        // Text moved inside the box keeps its length.
        QObject *source = event->source();
        if (source == m_box || (source && source->parent() == m_box) || !event->mimeData()->hasText())
            return false;
        if (offered(event->mimeData()->text(), m_text.length()))
            return false;
        event->ignore();
        return true;
    }

    // The box's own menu, whose 粘贴 checks first.
    void showMenu(QContextMenuEvent *event)
    {
        QMenu *menu = m_text.menu(event);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction *action : menu->actions()) {
            if (action->objectName() == u"edit-paste") {
                action->disconnect();
                connect(action, &QAction::triggered, this, [this] {
                    if (offered(QGuiApplication::clipboard()->text(), m_text.length() - m_text.selected()))
                        m_text.paste();
                });
            }
        }
        menu->popup(event->globalPos());
    }

    QWidget *m_box;
    int m_length = 0;
    QString m_field;
    BoxText m_text;
    bool m_typing;
};

// A line's menu names no action; its 粘贴 is named as the multi-line boxes name theirs.
QMenu *lineMenu(QLineEdit *box)
{
    QMenu *menu = box->createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            action->setObjectName(QStringLiteral("edit-paste"));
    }
    return menu;
}

template<typename TextEdit>
void limitMultiLine(TextEdit *box, QStringView table, QStringView column, const QString &field)
{
    LengthGuard *guard = LengthGuard::of(box);
    if (!guard) {
        BoxText text{[box] { return box->isReadOnly(); }, [box] { return box->toPlainText().length(); },
                     [box] { return box->textCursor().selectedText().length(); }, [box] { box->paste(); },
                     [box](QContextMenuEvent *event) { return box->createStandardContextMenu(event->pos()); }};
        guard = new LengthGuard(box, std::move(text), true);
        box->installEventFilter(guard);
        box->viewport()->installEventFilter(guard);
    }
    guard->limit(ColumnLengths::lengthOf(table, column), field);
}

} // namespace

void limitText(QLineEdit *box, QStringView table, QStringView column, const QString &field)
{
    const int length = ColumnLengths::lengthOf(table, column);
    box->setMaxLength(length);
    LengthGuard *guard = LengthGuard::of(box);
    if (!guard) {
        BoxText text{[box] { return box->isReadOnly(); }, [box] { return box->text().length(); },
                     [box] { return box->selectedText().length(); },
                     [box] { box->paste(); }, [box](QContextMenuEvent *) { return lineMenu(box); }};
        guard = new LengthGuard(box, std::move(text), false);
        box->installEventFilter(guard);
    }
    guard->limit(length, field);
}

void limitText(QComboBox *box, QStringView table, QStringView column, const QString &field)
{
    Q_ASSERT(box->lineEdit());
    limitText(box->lineEdit(), table, column, field);
    box->installEventFilter(LengthGuard::of(box->lineEdit()));
}

void limitText(QPlainTextEdit *box, QStringView table, QStringView column, const QString &field)
{
    limitMultiLine(box, table, column, field);
}

void limitText(QTextEdit *box, QStringView table, QStringView column, const QString &field)
{
    limitMultiLine(box, table, column, field);
}

bool isTextLimited(const QWidget *box)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(box); combo && combo->lineEdit())
        box = combo->lineEdit();
    return LengthGuard::of(box) != nullptr;
}
