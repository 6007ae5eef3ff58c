#pragma once

#include "payment/core/ClaimVouchers.h"

#include <QStringList>

struct VoucherPage;

// One claim as the voucher shows it: what the database holds, with the approval entries
// ("department holder", the latest step first) already named.
struct ClaimVoucher
{
    ClaimVoucherHeader header;
    ClaimAttachments attachments;
    QList<ClaimVoucherLine> lines;
    QStringList approvalEntries;
};

namespace ClaimVoucherDrawing {

// The widest an approval line grows before the next entry starts a new one, in millimetres.
constexpr double kApprovalLineWidth = 108;

// The approval entries joined by " / " into lines of the page's font; at least one line.
QStringList approvalLines(const QStringList &entries);

// Draws the claim on the page's bare layout. With `attachmentIcon` the icon is placed beside
// the attachment count when there are documents. Amounts are rounded to cents once, and every
// total adds those rounded figures. Throws MoneyOverflow as ClaimVouchers::totalsOf does.
void draw(VoucherPage &page, const ClaimVoucher &voucher, bool attachmentIcon);

} // namespace ClaimVoucherDrawing
