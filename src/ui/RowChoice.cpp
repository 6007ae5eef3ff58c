#include "RowChoice.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPersistentModelIndex>

namespace {

// Tells a current row the user moved to from one the code moved to: the view moves it while it
// handles a key press, between the press and its release, and while a mouse button is held, from
// the press to the release. A release that leaves current a row other than the one last chosen
// chooses it, unless the view reports it as a click or the gesture touched no row: a press and a
// release on the blank area leave alone the row the view or the code made current.
class RowChoice : public QObject
{
public:
    RowChoice(QAbstractItemView *list, std::function<void()> chosen)
        : QObject(list)
        , m_list(list)
        , m_chosen(std::move(chosen))
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(list, &QAbstractItemView::pressed, this, [this](const QModelIndex &row) { m_pressed = row; });
        // The window has chosen the row clicked, and may have listed the rows again.
        connect(list, &QAbstractItemView::clicked, this, [this] { m_lastChosen = m_list->currentIndex(); });
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            m_movedByMouse = m_movedByMouse || m_buttonDown;
            if (!m_keyDown)
                return;
            m_keyDown = false;
            choose();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            m_keyDown = true;
            break;
        case QEvent::KeyRelease:
        case QEvent::FocusOut:
            m_keyDown = false;
            break;
        case QEvent::MouseButtonPress:
            if (watched == m_list->viewport()) {
                m_pressed = QPersistentModelIndex();
                m_buttonDown = true;
                m_movedByMouse = false;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (watched == m_list->viewport()) {
                m_buttonDown = false;
                released(static_cast<QMouseEvent *>(event));
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void choose()
    {
        m_lastChosen = m_list->currentIndex();
        m_chosen();
    }

    // Seen before the view handles the release: a click, which the view is about to report,
    // is left to the window's click handler.
    void released(const QMouseEvent *event)
    {
        const bool click = event->button() == Qt::LeftButton && m_pressed.isValid()
                           && m_list->indexAt(event->position().toPoint()) == m_pressed;
        const bool touchedRow = m_pressed.isValid() || m_movedByMouse;
        const QModelIndex current = m_list->currentIndex();
        if (!click && touchedRow && current.isValid() && current != m_lastChosen)
            choose();
    }

    QAbstractItemView *m_list;
    std::function<void()> m_chosen;
    bool m_keyDown = false;
    bool m_buttonDown = false;
    bool m_movedByMouse = false; // the current row moved while the button was down
    QPersistentModelIndex m_lastChosen;
    QPersistentModelIndex m_pressed; // the row the view took the press on, if any
};

} // namespace

void chooseRowsByGestures(QAbstractItemView *list, std::function<void()> chosen)
{
    new RowChoice(list, std::move(chosen));
}
