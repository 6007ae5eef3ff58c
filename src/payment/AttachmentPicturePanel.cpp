/*
 * Shows one attachment picture at a time, paging through a list of ids. Both paging methods clamp
 * the target position and leave the work to showAt, which reads the picture and puts either the
 * image, a refusal text or the no-picture label in the same place. The bytes kept in m_picture
 * decide whether openPicture has anything to open, so showAt empties them before each new result.
 * Double-clicks and keys on the picture label arrive through the event filter.
 */
#include "AttachmentPicturePanel.h"

#include "ClaimDetailPanel.h"
#include "ui/DraggablePanel.h"
#include "ui/PanelFocus.h"
#include "ui/Twips.h"
#include "session/Presenter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {

// Return or Space on the picture: the keys' double-click.
bool opensPicture(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Keypad Enter carries KeypadModifier, so that one modifier is masked out; Ctrl+Return or
    // Shift+Space does not count.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)
           && !(key->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

AttachmentPicturePanel::AttachmentPicturePanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Picture14"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setGeometry(twipsRect(1515, 10320, 11535, 3060));
    auto *title = new QLabel(QStringLiteral("报销单附件"), this);
    title->setObjectName(QStringLiteral("Label5(1)"));
    title->setGeometry(twipsRect(90, 75, 900, 255));
    auto *closeIcon = new QToolButton(this);
    closeIcon->setObjectName(QStringLiteral("Image5(1)"));
    closeIcon->setIcon(panelCloseIcon());
    closeIcon->setAutoRaise(true);
    closeIcon->setGeometry(twipsRect(10935, 60, 435, 255));
    m_pictureArea = new QLabel(this);
    m_pictureArea->setObjectName(QStringLiteral("Image6"));
    m_pictureArea->setGeometry(twipsRect(255, 465, 9075, 1065));
    // The pixmap is stretched to the label's fixed size without keeping its proportions.
    m_pictureArea->setScaledContents(true);
    m_pictureArea->setWordWrap(true); // why a stored file is not shown, in its place
    m_pictureArea->setAlignment(Qt::AlignCenter);
    m_pictureArea->setToolTip(QStringLiteral("双击查看原图"));
    // Tab reaches the picture, and Return or Space opens it as a double-click does.
    m_pictureArea->setFocusPolicy(Qt::StrongFocus);
    m_pictureArea->setStyleSheet(QStringLiteral("QLabel:focus { border: 1px dotted palette(text); }"));
    // The label is a plain QLabel, so its double-clicks and keys are caught here rather than in a
    // subclass.
    m_pictureArea->installEventFilter(this);
    // Created after the picture area and lying within it, this label is drawn over it and has to
    // be hidden whenever a picture or a refusal is shown.
    m_noPictureLabel = new QLabel(QStringLiteral("无附件图片！"), this);
    m_noPictureLabel->setObjectName(QStringLiteral("Label17"));
    m_noPictureLabel->setGeometry(twipsRect(3990, 945, 1710, 375));
    m_noPictureLabel->setStyleSheet(QStringLiteral("color: red;"));
    auto *previousButton = new QPushButton(QStringLiteral("上一张"), this);
    previousButton->setObjectName(QStringLiteral("Command27"));
    previousButton->setGeometry(twipsRect(9570, 825, 1665, 345));
    auto *nextButton = new QPushButton(QStringLiteral("下一张"), this);
    nextButton->setObjectName(QStringLiteral("Command26"));
    nextButton->setGeometry(twipsRect(9570, 1410, 1665, 345));
    auto *hint = new QLabel(QStringLiteral("双击图片查看原图"), this);
    hint->setObjectName(QStringLiteral("Label6"));
    hint->setGeometry(twipsRect(9660, 2115, 1440, 255));
    hint->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
    connect(previousButton, &QPushButton::clicked, this, [this] { previousPicture(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { nextPicture(); });
    // Closing only hides the panel; its ids, position and picture bytes stay.
    connect(closeIcon, &QToolButton::clicked, this, &QWidget::hide);
    makeDraggable(this);
    takeFocusWhileShown(this, m_pictureArea, closeIcon);
    // Without an explicit hide the panel would appear together with its parent.
    hide();
}

void AttachmentPicturePanel::previousPicture()
{
    // With no ids the clamp would still give 1, and showAt would index an empty list. Before the
    // first picture, position 0 gives qMax(1, -1) = 1.
    if (!m_ids.isEmpty())
        showAt(qMax(1, m_position - 1));
}

void AttachmentPicturePanel::nextPicture()
{
    // At the last picture the clamp stays put: with 3 ids at position 3, qMin(3, 4) = 3 reads the
    // third again.
    if (!m_ids.isEmpty())
        showAt(qMin(int(m_ids.size()), m_position + 1));
}

// Expects a position from 1 to the number of ids; the callers' clamps and empty checks ensure it.
void AttachmentPicturePanel::showAt(int position)
{
    // When the run gives false, the panel keeps the picture, bytes and position it had.
    if (!Presenter::run([&] { return m_document.read(m_ids.at(position - 1)); }, this))
        return;
    const ChosenPicture::Reading &reading = m_document.reading();
    // Emptied before the outcome is looked at, so a refused or absent picture cannot leave the
    // former one to be opened.
    m_picture.clear();
    m_pictureArea->clear();
    m_pictureArea->setToolTip(QStringLiteral("双击查看原图"));
    // A stored file that is not read is passed, its place telling why.
    if (!reading.refusal.isEmpty()) {
        m_pictureArea->setText(reading.refusal);
        m_pictureArea->setToolTip(reading.refusal);
        m_noPictureLabel->hide();
        m_position = position;
        return;
    }
    if (reading.picture.isNull()) {
        m_noPictureLabel->show();
        return;
    }
    // openPicture needs the document's bytes; the pixmap below serves only the display.
    m_picture = m_document.content();
    m_pictureArea->setPixmap(QPixmap::fromImage(reading.picture));
    m_noPictureLabel->hide();
    m_position = position;
}

void AttachmentPicturePanel::openPicture()
{
    if (m_picture.isEmpty())
        return;
    Presenter::show(m_cache.open(QStringLiteral("报销附件图片.jpg"), m_picture), this);
}

bool AttachmentPicturePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here, so Return or Space does not travel on to the parent
    // widgets.
    if (watched == m_pictureArea && (event->type() == QEvent::MouseButtonDblClick || opensPicture(event))) {
        openPicture();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

