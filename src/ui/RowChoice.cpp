#include "RowChoice.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>

namespace {

// Tells a current row the keys moved to from one the code moved to: the view moves it while it
// handles the key press, between the press and its release.
class RowChoice : public QObject
{
public:
    RowChoice(QAbstractItemView *list, std::function<void()> chosen)
        : QObject(list)
        , m_chosen(std::move(chosen))
    {
        list->installEventFilter(this);
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            if (!m_keyDown)
                return;
            m_keyDown = false;
            m_chosen();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            m_keyDown = true;
        else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut)
            m_keyDown = false;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_chosen;
    bool m_keyDown = false;
};

} // namespace

void chooseRowsByKeys(QAbstractItemView *list, std::function<void()> chosen)
{
    new RowChoice(list, std::move(chosen));
}
