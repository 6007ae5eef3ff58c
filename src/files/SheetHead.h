#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The start of a worksheet part up to the end of its <sheetViews>, where Excel keeps whether the
// sheet's tab is selected: enough to see and clear that without reading the rows behind it.
class SheetHead
{
public:
    enum class State {
        Incomplete, // more of the part is needed
        Unselected, // the first sheet view has no tabSelected set, or there is none
        Selected,
        Unreadable, // not a plain UTF-8 head within kMaxBytes: the sheet has to be read whole
    };

    // Views come after at most the sheet's properties and dimension, a few hundred bytes.
    static constexpr qsizetype kMaxBytes = 64 * 1024;

    // The next bytes of the part; once the state is no longer Incomplete, they are not looked at.
    State append(QByteArrayView bytes);
    State state() const { return m_state; }
    // What was appended, with tabSelected taken off the first sheet view when it was Selected.
    QByteArray unselected() const;

private:
    State scan();
    State views(qsizetype end);

    QByteArray m_bytes;
    qsizetype m_viewsBegin = -1;
    qsizetype m_viewsEnd = -1;
    State m_state = State::Incomplete;
};
