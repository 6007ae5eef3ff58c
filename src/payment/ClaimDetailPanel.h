#pragma once

#include "payment/core/ClaimDetails.h"
#include "ui/TypedList.h"

#include <QFrame>

#include <functional>
#include <memory>

class FlexGrid;
struct ClaimDetail;

// The lines of one claim, with a total row; opened from a page grid.
class ClaimDetailPanel : public QFrame
{
public:
    explicit ClaimDetailPanel(QWidget *parent);

    // Shows the claim's lines: grid row r shows line r - 1, then the total row.
    void LoadClaimDetail(const ClaimDetail &detail);

    // Called on a click on the lines, and on Space or Return there; a click then selects its row
    // from 序 to 报销金额.
    std::function<void()> onPressed;
    // The line whose paper clip was pressed goes to `openAttachments`.
    void followPress(const std::function<void(const ClaimDetailLine &line)> &openAttachments);

private:
    FlexGrid *m_lineGrid; // MSFlexGrid4
    std::shared_ptr<TypedList<ClaimDetailLine>> m_lines;
};

// A red button face with a white cross, the panels' close icon.
QIcon panelCloseIcon();
