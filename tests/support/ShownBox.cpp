#include "ShownBox.h"

#include "ui/Dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

QRect placeIn(const QWidget *box, const QWidget *widget)
{
    return QRect(widget->mapTo(box, QPoint(0, 0)), widget->size());
}

// Whether a line of the list runs past the part's width, to be seen only by scrolling sideways.
bool scrollsSideways(const QPlainTextEdit *list)
{
    const int width = list->viewport()->width();
    QAbstractTextDocumentLayout *layout = list->document()->documentLayout();
    for (QTextBlock block = list->document()->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block); // lays the block out
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            if (block.layout()->lineAt(i).naturalTextWidth() > width)
                return true;
        }
    }
    return false;
}

QString textOf(const QMessageBox *box, const QString &name)
{
    const auto *part = box->findChild<QPlainTextEdit *>(name);
    return part ? part->toPlainText() : QString();
}

ShownBox seen(const QMessageBox *box)
{
    ShownBox shown;
    shown.frame = box->frameGeometry();
    shown.room = box->screen()->availableGeometry();
    shown.said = box->text();
    shown.listed = textOf(box, QStringLiteral("listedItems"));
    shown.scrolledText = textOf(box, QStringLiteral("scrolledText"));
    const auto *list = box->findChild<QPlainTextEdit *>(QStringLiteral("listedItems"));
    shown.listScrollsSideways = list && scrollsSideways(list);
    const auto *after = box->findChild<QLabel *>(QStringLiteral("wordsAfterList"));
    const auto *buttons = box->findChild<QDialogButtonBox *>();
    if (!after || !list || !buttons)
        return shown;
    shown.after = after->text();
    const QRect words = placeIn(box, after);
    shown.afterInSight = after->isVisible() && box->rect().contains(words)
                         && words.top() >= placeIn(box, list).bottom() && words.bottom() <= placeIn(box, buttons).top()
                         && words.height() >= after->heightForWidth(words.width());
    return shown;
}

} // namespace

ShownBox showBox(const Dialogs::Message &message, QWidget *parent)
{
    Dialogs::Responder *responder = Dialogs::responder();
    Dialogs::setResponder(nullptr);
    ShownBox shown;
    QTimer::singleShot(0, qApp, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = seen(box);
            box->done(0);
        }
    });
    Dialogs::message(message, parent);
    Dialogs::setResponder(responder);
    return shown;
}
