#include "SelectOnEntry.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

class EntrySelection : public QObject
{
public:
    explicit EntrySelection(QLineEdit *box) : QObject(box), m_box(box) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            entered(static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::MouseButtonRelease:
            // The press of the click that gave the focus placed the cursor and dropped the selection.
            if (m_clicked && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_clicked = false;
                if (!m_box->hasSelectedText())
                    m_box->selectAll();
            }
            break;
        case QEvent::FocusOut:
            m_clicked = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void entered(Qt::FocusReason reason)
    {
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return;
        m_box->selectAll();
        m_clicked = reason == Qt::MouseFocusReason;
    }

    QLineEdit *m_box;
    bool m_clicked = false; // the focus came with a click whose release is still to come
};

} // namespace

void selectOnEntry(QLineEdit *box)
{
    box->installEventFilter(new EntrySelection(box));
}
