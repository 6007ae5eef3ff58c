#pragma once

#include "voucherprint/core/ClaimVoucherDocument.h"
#include "VoucherWindow.h"

#include <functional>

// The accounting vouchers of reimbursement claims, one claim per sheet on the stored layout:
// the claims marked on a payment page (batch), or one claim of the slip browser (single).
class frm财务凭证打印 : public VoucherWindow
{
public:
    explicit frm财务凭证打印(QWidget *parent = nullptr);

    // The opener's inputs, set before the window is shown: its tag ("报销支付确认",
    // "支付确认清单" or "报销单"), the payment page's name (Command1's tag), the claim id
    // text (Command4(1)'s tag) and, in batch mode, the page's marked claims in grid order.
    void setTag(const QString &tag);
    void setPageName(const QString &pageName);
    void setClaimIdText(const QString &claimId);
    void setMarkedClaims(const QList<qint64> &claimIds);

    // Shown modally over the opener, until the user closes it.
    static void showForPage(const QString &pageName, const QList<qint64> &markedClaims, QWidget *opener);
    static void showForClaim(qint64 claimId, QWidget *opener);

    // Opens the supporting documents of a claim line; the documents layer installs it.
    using DocumentsOpener = std::function<void(qint64 claimLineId, QWidget *parent)>;
    static void setDocumentsOpener(DocumentsOpener opener);

    const ClaimVoucherDocument &document() const { return m_document; }

protected:
    void prepare() override;
    void navigate(int button) override;
    void printSheet() override;

private:
    static void showModal(const ClaimVoucherDocument::Opening &opening, QWidget *opener);
    void openAttachments();

    ClaimVoucherDocument m_document;
    ClaimVoucherDocument::Opening m_opening;
};
