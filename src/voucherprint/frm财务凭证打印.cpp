/*
 * Gathers the opener's inputs in one opening record, passes it to a claim document at each
 * prepare, and shows, moves through and prints the sheets that document draws. The setters fill
 * the record field by field, while the two static show functions build it whole for a batch or for
 * a single claim. Supporting documents open through a callback shared by every window of this
 * class.
 */
#include "frm财务凭证打印.h"

#include "VoucherPageView.h"
#include "VoucherPrinting.h"
#include "session/Presenter.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Created on first use, so installing a callback does not depend on the order of static
// initialisation. It starts empty, which openAttachments checks.
frm财务凭证打印::DocumentsOpener &documentsOpener()
{
    static frm财务凭证打印::DocumentsOpener opener;
    return opener;
}

constexpr auto kFailureForm = Presenter::FailureForm::NumberedSystemHint;

} // namespace

frm财务凭证打印::frm财务凭证打印(QWidget *parent)
    : VoucherWindow(QStringLiteral("财务凭证打印"), parent)
{
    setObjectName(QStringLiteral("frm财务凭证打印"));
    connect(pageView()->attachmentIcon(), &QToolButton::clicked, this, [this] { openAttachments(); });
}

void frm财务凭证打印::setTag(const QString &tag)
{
    m_opening.tag = tag;
}

void frm财务凭证打印::setPageName(const QString &pageName)
{
    m_opening.pageName = pageName;
}

void frm财务凭证打印::setClaimIdText(const QString &claimId)
{
    m_opening.claimIdText = claimId;
}

void frm财务凭证打印::setMarkedClaims(const QList<qint64> &claimIds)
{
    m_opening.markedClaims = claimIds;
}

void frm财务凭证打印::showForPage(const QString &pageName, const QList<qint64> &markedClaims, QWidget *opener)
{
    showModal({QStringLiteral("报销支付确认"), pageName, QString(), markedClaims}, opener);
}

void frm财务凭证打印::showForClaim(qint64 claimId, QWidget *opener)
{
    showModal({QStringLiteral("支付确认清单"), QString(), QString::number(claimId), {}}, opener);
}

void frm财务凭证打印::showModal(const ClaimVoucherDocument::Opening &opening, QWidget *opener)
{
    frm财务凭证打印 window(opener);
    // Set before exec, since prepare reads it. The window lives on the stack and exec blocks until
    // it closes.
    window.m_opening = opening;
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

void frm财务凭证打印::setDocumentsOpener(DocumentsOpener opener)
{
    documentsOpener() = std::move(opener);
}

void frm财务凭证打印::prepare()
{
    m_document.setOpening(m_opening);
    if (!showLayout(m_document.layoutLoaded() ? Outcome::done() : m_document.loadLayout(), m_document.page()))
        return;
    const Outcome prepared = m_document.prepare();
    // A single claim has no other sheet, so the counter and the navigation go.
    if (m_document.singleMode()) {
        hideCounter();
        setNavigationEnabled(false);
    } else {
        setCounter(m_document.counterText());
    }
    showPage(m_document.page());
    Presenter::show(prepared, this, kFailureForm);
}

void frm财务凭证打印::navigate(int button)
{
    if (m_document.claimCount() == 0)
        return;
    const Outcome moved = m_document.move(SheetNavigation::ofButton(button));
    setCounter(m_document.counterText());
    showPage(m_document.page());
    Presenter::show(moved, this, kFailureForm);
}

void frm财务凭证打印::printSheet()
{
    if (!Presenter::show(m_document.canPrint(), this))
        return;
    Presenter::show(VoucherPrinting::printPage(m_document.page()), this);
}

void frm财务凭证打印::openAttachments()
{
    // A line id of 0 means there are no attachments to open.
    if (documentsOpener() && m_document.attachmentLineId() != 0)
        documentsOpener()(m_document.attachmentLineId(), this);
}
