#pragma once

#include "ClaimDetails.h"

#include <QFrame>

class FlexGrid;
struct ClaimDetail;
class QLabel;
class QPushButton;
class QToolButton;

// The lines of one claim, with a total row; opened from a page grid.
class ClaimDetailPanel : public QFrame
{
public:
    explicit ClaimDetailPanel(QWidget *parent);

    // Shows the claim's lines: grid row r shows line r - 1, then the total row.
    void LoadClaimDetail(const ClaimDetail &detail);

    // The claim shown and its lines, for the attachments a line opens.
    qint64 claimId() const { return m_claimId; }
    QString claimType() const { return m_claimType; }
    const QList<ClaimDetailLine> &lines() const { return m_lines; }

    QLabel *titleLabel; // Label5(0)
    QToolButton *closeIcon; // Image5(0)
    FlexGrid *lineGrid; // MSFlexGrid4
    QPushButton *closeButton; // Command24

private:
    qint64 m_claimId = 0;
    QString m_claimType;
    QList<ClaimDetailLine> m_lines;
};

// A red button face with a white cross, the panels' close icon.
QIcon panelCloseIcon();
