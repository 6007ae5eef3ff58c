#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// The start of a worksheet part up to the end of its <sheetViews>, where Excel keeps whether the
// sheet's tab is selected: enough to see and clear that without reading the rows behind it.
class SheetHead
{
public:
    enum class State {
        Incomplete, // more of the part is needed
        Unselected, // the first sheet view has no tabSelected set, or there is none
        Selected,
        Unreadable, // not a plain UTF-8 head, or a tag or the views past kMaxBytes: the sheet has to be read whole
    };

    // What is held at once: a tag being read, or the views. Comments and the tags before the views are
    // passed on as they are read, however long.
    static constexpr qsizetype kMaxBytes = 64 * 1024;

    // `passOn` gets the bytes before the views once they are read: they are never changed, so not held.
    explicit SheetHead(std::function<void(QByteArrayView)> passOn = {});

    // The next bytes of the part; once the state is no longer Incomplete, they are not looked at.
    State append(QByteArrayView bytes);
    State state() const { return m_state; }
    // What was appended and not passed on, with tabSelected taken off the first sheet view when it was Selected.
    QByteArray unselected() const;

private:
    State scan();
    State markupEnd();
    State views(qsizetype end);
    void passOnRead();

    enum class Markup { None, Comment, Instruction };

    std::function<void(QByteArrayView)> m_passOn;
    QByteArray m_bytes; // what is held: from where reading stopped, or from the views on
    qsizetype m_at = 0; // where reading goes on in m_bytes
    int m_depth = 0;
    Markup m_markup = Markup::None;
    qsizetype m_viewsBegin = -1;
    qsizetype m_viewsEnd = -1;
    State m_state = State::Incomplete;
};
