#pragma once

#include <QFrame>

class FlexGrid;
class QLabel;
class QPushButton;
class QToolButton;

// The lines of one claim, with a total row; opened from a page grid.
class ClaimDetailPanel : public QFrame
{
public:
    explicit ClaimDetailPanel(QWidget *parent);

    // Fills the panel for the claim of the page grid's current row. Throws DbError.
    void LoadClaimDetail(int claimId, const QString &claimType, FlexGrid *pageGrid);

    QString claimType() const { return m_claimType; }

    QLabel *Label5;
    QToolButton *closeIcon; // Image5(0)
    FlexGrid *MSFlexGrid4;
    QPushButton *Command24;

private:
    QString m_claimType;
};

// A red button face with a white cross, the panels' close icon.
QIcon panelCloseIcon();
