#pragma once

#include <QGroupBox>

#include <functional>

class IssueDocument;
class Outcome;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// 票据查询 of the issue window: who holds a bill, or a book, of the group by its latest issue.
class BillHolderLookup : public QGroupBox
{
public:
    // `present` shows an outcome over the window and says whether it was done.
    BillHolderLookup(IssueDocument &document, std::function<bool(const Outcome &)> present, QWidget *parent);

    // Starts afresh: by bill, no number, nothing shown.
    void open();
    void lookup(); // 查询确定

    // Called by 关闭.
    std::function<void()> onClosed;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildWays();
    QWidget *buildHolder();
    void chooseWay(const QString &caption);
    void clearHolder();

    IssueDocument &m_document;
    std::function<bool(const Outcome &)> m_present;
    QRadioButton *m_byBillOption;  // Option2
    QRadioButton *m_byBookOption;  // Option3
    QLabel *m_numberLabel;         // Label6
    QLineEdit *m_numberEdit;       // Text4
    QLabel *m_departmentLabel;     // Label7
    QLabel *m_recipientLabel;      // Label8
    QLabel *m_dateLabel;           // Label9
    QPushButton *m_lookupButton;   // Command10
    QPushButton *m_closeButton;    // Command11
};
