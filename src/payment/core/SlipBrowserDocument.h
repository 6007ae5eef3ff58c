#pragma once

#include "PaymentFiles.h"
#include "PaymentSlips.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QList>

#include <array>
#include <optional>

class Connection;

// What the slip browser works on, without widgets: the departments to choose
// from, the slips found, the slip chosen and shown, and the lines each of the
// three line grids holds. Operations throw DbError for the window's presenter.
class SlipBrowserDocument
{
public:
    // The three line grids, one per kind of slip.
    enum class LineGrid { Cash, OnlineBank, Cheque };

    explicit SlipBrowserDocument(Connection &connection);
    // On the program's connection.
    SlipBrowserDocument();

    void loadDepartments();
    const QList<PaymentSlips::Department> &departments() const { return m_departments; }

    // Lists the slips the filter finds; no slip is chosen or shown afterwards. The old list
    // goes before the new one is read, so that a long list is never held twice: a failure
    // leaves none.
    void findSlips(const PaymentSlips::Filter &filter);
    const Rows<PaymentSlips::ListedSlip> &slips() const { return m_slips; }

    // Chooses a listed slip by its row and shows it; -1 chooses none and shows none.
    void chooseSlip(int row);
    std::optional<int> chosenSlipId() const;

    // The header of the chosen slip; none while no slip is chosen.
    const std::optional<PaymentSlips::Header> &shownHeader() const { return m_header; }
    // The kind the header shows, as stored; empty before any slip was shown.
    QString shownKind() const { return m_header ? m_header->method : QString(); }
    // The grid in sight: the shown slip's kind, the cheque grid for a kind no writer stores.
    std::optional<LineGrid> visibleGrid() const { return m_visible; }
    const QList<PaymentSlips::Line> &lines(LineGrid grid) const { return m_lines[index(grid)]; }
    // Counts the changes of a grid's lines, so that a view redraws only the grids that changed.
    int revision(LineGrid grid) const { return m_revisions[index(grid)]; }

    // The grid "打印支付凭证" prints from: none for a credit voucher or before any slip.
    std::optional<LineGrid> printGrid() const;
    // The grid "导出支付凭证" exports: cash, cheque, else the online-bank one.
    LineGrid exportGrid() const;
    // The line the user chose in a grid; a grid's new lines have none chosen.
    void chooseLine(LineGrid grid, int lineIndex);
    // "打印支付凭证" prints the voucher of a line the user chose: refused while the print grid
    // has none; done, to print nothing, while there is no print grid.
    Outcome canPrintVoucher() const;
    // The claim of the line chosen in the print grid; none without one, or for a voucher no claim bears.
    std::optional<int> claimOfChosenLine() const;

    // Writes the chosen slip's file again; nothing when no slip is chosen.
    PaymentFiles::Written reissueFile(const PaymentFiles::Desktop &desktop) const;

    static std::optional<LineGrid> gridOfKind(const QString &kind);

private:
    static int index(LineGrid grid) { return int(grid); }
    void showSlip(int slipId);
    // The choice went: no header, and no slip's lines.
    void showNoSlip();
    void setLines(LineGrid grid, const QList<PaymentSlips::Line> &lines);

    Connection &m_connection;
    QList<PaymentSlips::Department> m_departments;
    Rows<PaymentSlips::ListedSlip> m_slips;
    std::optional<int> m_chosen; // row in m_slips
    std::optional<PaymentSlips::Header> m_header;
    std::optional<LineGrid> m_visible;
    std::array<QList<PaymentSlips::Line>, 3> m_lines;
    std::array<int, 3> m_revisions = {};
    std::array<std::optional<int>, 3> m_chosenLines; // index into each grid's lines
};
