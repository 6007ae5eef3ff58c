#pragma once

#include "ClaimVoucherDrawing.h"
#include "SheetNavigation.h"
#include "VoucherPage.h"
#include "session/core/Outcome.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Connection;

// What the claim voucher window works on: the claims it was opened on, the one shown, and
// the page with the stored layout and that claim drawn on it.
class ClaimVoucherDocument
{
public:
    // How the window was opened: the opener's tag, the payment page's name in batch mode, the
    // claim id text in single mode, and the claims marked on that page in grid order.
    struct Opening
    {
        QString tag;
        QString pageName;
        QString claimIdText;
        QList<qint64> markedClaims;
    };

    explicit ClaimVoucherDocument(Connection &connection);
    // On the program's connection.
    ClaimVoucherDocument();

    void setOpening(const Opening &opening) { m_opening = opening; }
    const Opening &opening() const { return m_opening; }

    // The first stored layout onto the page; refused with the layout's message.
    Outcome loadLayout();
    bool layoutLoaded() const { return m_layoutLoaded; }
    // Collects the claims of the opening and draws the first.
    Outcome prepare();
    bool prepared() const { return m_prepared; }
    // Moves to another claim and draws it; a move past either end does nothing.
    Outcome move(SheetNavigation::Move move);
    // Refused while the claim on the counter could not be drawn: its sheet would go out empty.
    Outcome canPrint() const;

    bool singleMode() const;
    const QList<qint64> &claimIds() const { return m_claimIds; }
    int currentClaimNo() const { return m_current; }
    int claimCount() const { return int(m_claimIds.size()); }
    // "第 n 张 共 m 张"
    QString counterText() const;

    const VoucherPage &page() const { return m_page; }
    // The claim line whose documents the attachment icon opens; 0 before any.
    qint64 attachmentLineId() const { return m_attachmentLineId; }

private:
    bool batchMode() const;
    Outcome drawCurrent();
    Outcome drawClaim(qint64 claimId);
    void readClaims();

    Connection &m_connection;
    Opening m_opening;
    VoucherPage m_page;
    bool m_layoutLoaded = false;
    bool m_prepared = false;
    QList<qint64> m_claimIds;
    std::optional<QHash<qint64, ClaimVoucher>> m_vouchers; // read when the first claim is drawn
    QSet<qint64> m_unheld;                                 // of those, the ones whose figures cannot be held
    int m_current = 0;
    bool m_drawn = false; // the claim on the counter is on the page
    qint64 m_attachmentLineId = 0;
};
