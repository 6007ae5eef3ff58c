#include "PopupPanel.h"

#include "ui/DraggablePanel.h"

#include <QLabel>
#include <QStyle>
#include <QToolButton>

PopupPanel::PopupPanel(QWidget *parent, const QString &name, const QString &title, const QString &closeIconName)
    : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    m_title = new QLabel(title, this);
    m_title->setStyleSheet(QStringLiteral("color: rgb(0,0,192); font-weight: bold;"));
    m_title->move(8, 6);
    m_title->adjustSize();
    m_closeIcon = new QToolButton(this);
    m_closeIcon->setObjectName(closeIconName);
    m_closeIcon->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_closeIcon->setAutoRaise(true); // Tab reaches it and Space presses it: some panels close by it alone
    makeDraggable(this);
    hide();
}

void PopupPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The icon keeps the same margin on the right as the title on the left.
    m_closeIcon->move(width() - m_title->x() - m_closeIcon->width(), 2);
}
