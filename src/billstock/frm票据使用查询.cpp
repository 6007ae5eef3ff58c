/*
 * Builds a window with a box for a book number and one for a bill number, and prints what is found
 * about that bill in a read-only text. The constructor lays out the controls and wires the
 * buttons. lookUp() hands both texts to BillUseQuery, which keeps the answer and the box to return
 * to; the window copies these out afterwards.
 */
#include "frm票据使用查询.h"

#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/Presenter.h"
#include "session/Utilities.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

frm票据使用查询::frm票据使用查询()
{
    setObjectName(QStringLiteral("frm票据使用查询"));
    setWindowTitle(QStringLiteral("票据使用查询"));
    m_bookEdit = new QLineEdit(this);
    m_bookEdit->setObjectName(QStringLiteral("Text2"));
    m_billEdit = new QLineEdit(this);
    m_billEdit->setObjectName(QStringLiteral("Text1"));
    m_resultText = new QPlainTextEdit(BillUseQuery::kHeading, this);
    m_resultText->setObjectName(QStringLiteral("Text3"));
    m_resultText->setReadOnly(true);
    auto *look = new QPushButton(QStringLiteral("查询"), this);
    look->setObjectName(QStringLiteral("Command1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("Command2"));
    auto *bookLabel = new QLabel(QStringLiteral("票据本编号："), this);
    bookLabel->setObjectName(QStringLiteral("Label2"));
    auto *billLabel = new QLabel(QStringLiteral("票据号码："), this);
    billLabel->setObjectName(QStringLiteral("Label1"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(bookLabel, 0, 0);
    layout->addWidget(m_bookEdit, 0, 1);
    layout->addWidget(look, 0, 2);
    layout->addWidget(billLabel, 1, 0);
    layout->addWidget(m_billEdit, 1, 1);
    layout->addWidget(close, 1, 2);
    layout->addWidget(m_resultText, 2, 0, 1, 3);
    connect(look, &QPushButton::clicked, this, [this] { lookUp(); });
    connect(close, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    resize(twipsToPixels(6000), twipsToPixels(6000));
    CenterInMDIWhenShown(this);
}

void frm票据使用查询::lookUp()
{
    // Back to the bare heading first, so the previous bill's answer does not stay in the box
    // during the new lookup.
    m_resultText->setPlainText(BillUseQuery::kHeading);
    Outcome outcome = outcomeOf([&] { return m_query.lookup(m_bookEdit->text(), m_billEdit->text()); });
    // Taken over before the outcome is shown, so the text is already in place behind a message.
    m_resultText->setPlainText(m_query.text());
    Presenter::show(outcome, this, Presenter::FailureForm::InformedDescription);
    // Comes after the message; a focus value other than these two leaves the focus alone.
    if (m_query.focus() == BillUseQuery::Focus::BookNumber)
        m_bookEdit->setFocus();
    else if (m_query.focus() == BillUseQuery::Focus::BillNumber)
        m_billEdit->setFocus();
}
