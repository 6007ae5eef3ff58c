/*
 * Looks up who holds a bill or a bill book and shows the department, recipient and time of issue.
 * The constructor builds the two group boxes and connects the buttons; open() puts everything back
 * to its starting state. A click on 查询确定 runs lookup(), which asks the document for the holder and
 * passes the outcome to the present callback before filling the labels. The radio buttons decide
 * both the caption beside the number box and the kind of number searched for.
 */
#include "BillHolderLookup.h"

#include "billissue/core/IssueDocument.h"
#include "base/DateText.h"
#include "ui/NamedWidgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kByBill = QStringLiteral("票据编号");
const QString kByBook = QStringLiteral("票据簿编号");

QLabel *label(const QString &caption, QWidget *parent, const QString &name = {})
{
    auto *l = new QLabel(caption, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

} // namespace

BillHolderLookup::BillHolderLookup(IssueDocument &document, std::function<bool(const Outcome &)> present, QWidget *parent)
    : QGroupBox(QStringLiteral("票据查询"), parent)
    , m_document(document)
    , m_present(std::move(present))
{
    setObjectName(QStringLiteral("Frame2"));
    m_lookupButton = namedButton(this, QStringLiteral("Command10"), QStringLiteral("查询确定"));
    m_closeButton = namedButton(this, QStringLiteral("Command11"), QStringLiteral("关闭"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_lookupButton);
    buttons->addWidget(m_closeButton);
    buttons->addStretch(1);
    auto *row = new QHBoxLayout(this);
    row->addWidget(buildWays(), 1);
    row->addWidget(buildHolder(), 1);
    row->addLayout(buttons);

    connect(m_lookupButton, &QPushButton::clicked, this, [this] { lookup(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        // onClosed is a public member that may still be empty, and calling an empty std::function
        // would throw.
        if (onClosed)
            onClosed();
    });
    // Only a user's click emits clicked, so setChecked() in open() changes the option without
    // running chooseWay() and pulling the focus here.
    connect(m_byBillOption, &QRadioButton::clicked, this, [this] { chooseWay(kByBill); });
    connect(m_byBookOption, &QRadioButton::clicked, this, [this] { chooseWay(kByBook); });
    m_numberEdit->installEventFilter(this);
}

QWidget *BillHolderLookup::buildWays()
{
    auto *way = new QGroupBox(QStringLiteral("查询方式："), this);
    // Both options share one parent, which is what makes Qt treat them as exclusive.
    m_byBillOption = new QRadioButton(QStringLiteral("按票据查询"), way);
    m_byBillOption->setObjectName(QStringLiteral("Option2"));
    m_byBookOption = new QRadioButton(QStringLiteral("按票据本查询"), way);
    m_byBookOption->setObjectName(QStringLiteral("Option3"));
    m_numberLabel = label(kByBill, way, QStringLiteral("Label6"));
    m_numberEdit = namedBox(way, QStringLiteral("Text4"));
    auto *layout = new QGridLayout(way);
    layout->addWidget(m_byBillOption, 0, 0);
    layout->addWidget(m_byBookOption, 0, 1);
    layout->addWidget(m_numberLabel, 1, 0);
    layout->addWidget(m_numberEdit, 1, 1);
    return way;
}

QWidget *BillHolderLookup::buildHolder()
{
    auto *shown = new QGroupBox(QStringLiteral("领用信息显示"), this);
    m_departmentLabel = label({}, shown, QStringLiteral("Label7"));
    m_recipientLabel = label({}, shown, QStringLiteral("Label8"));
    m_dateLabel = label({}, shown, QStringLiteral("Label9"));
    auto *layout = new QGridLayout(shown);
    layout->addWidget(label(QStringLiteral("领用部门："), shown), 0, 0);
    layout->addWidget(m_departmentLabel, 0, 1);
    layout->addWidget(label(QStringLiteral("领用人："), shown), 1, 0);
    layout->addWidget(m_recipientLabel, 1, 1);
    layout->addWidget(label(QStringLiteral("领用时间："), shown), 2, 0);
    layout->addWidget(m_dateLabel, 2, 1);
    layout->setColumnStretch(1, 1);
    return shown;
}

void BillHolderLookup::open()
{
    m_byBillOption->setChecked(true);
    m_numberLabel->setText(kByBill);
    m_numberEdit->clear();
    clearHolder();
}

void BillHolderLookup::chooseWay(const QString &caption)
{
    m_numberLabel->setText(caption);
    m_numberEdit->selectAll();
    m_numberEdit->setFocus();
}

void BillHolderLookup::clearHolder()
{
    for (QLabel *l : {m_departmentLabel, m_recipientLabel, m_dateLabel})
        l->clear();
}

void BillHolderLookup::lookup()
{
    const QString number = m_numberEdit->text();
    // An empty box ends here, before clearHolder(), so the holder found last stays on view.
    if (number.isEmpty())
        return;
    // Cleared before the query, so a failed search or a number without a holder leaves blanks
    // rather than the previous answer.
    clearHolder();
    std::optional<IssueHolder> holder;
    // The step fills holder by reference, and present is called on success as well as on failure;
    // when no holder was found the method ends with the labels blank.
    if (!m_present(outcomeOf([&] {
            holder = m_document.whoHolds(m_byBillOption->isChecked(), number);
            return Outcome::done();
        }))
        || !holder)
        return;
    m_departmentLabel->setText(holder->department);
    m_recipientLabel->setText(holder->recipient);
    m_dateLabel->setText(shortDateTime(holder->date));
}

bool BillHolderLookup::eventFilter(QObject *watched, QEvent *event)
{
    // When a mouse click brings the focus, the press is handled after FocusIn and would drop a
    // selection made right here, so selectAll() is queued to run after it.
    if (watched == m_numberEdit && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(m_numberEdit, &QLineEdit::selectAll, Qt::QueuedConnection);
    return QGroupBox::eventFilter(watched, event);
}
