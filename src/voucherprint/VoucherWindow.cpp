#include "VoucherWindow.h"

#include "VoucherPage.h"
#include "VoucherPageView.h"
#include "common/LoginStatusBar.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "session/Presenter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

VoucherWindow::VoucherWindow(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1000, 700);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Picture1 = new QScrollArea(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setBackgroundRole(QPalette::Dark);
    Picture1->horizontalScrollBar()->setObjectName(QStringLiteral("HScroll1"));
    Picture1->verticalScrollBar()->setObjectName(QStringLiteral("VScroll1"));
    auto *sheet = new QWidget;
    auto *sheetColumn = new QVBoxLayout(sheet);
    sheetColumn->setContentsMargins(0, 0, 0, 0);
    sheetColumn->setSpacing(0);
    Picture2 = new VoucherPageView(sheet);
    sheetColumn->addWidget(Picture2);
    Picture4 = new QWidget(sheet);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setAutoFillBackground(true);
    Picture4->setBackgroundRole(QPalette::Window);
    sheetColumn->addWidget(Picture4);
    Picture1->setWidget(sheet);
    column->addWidget(Picture1, 1);
    buildNavigation();
    buildButtons();
    column->addWidget(Picture3);
    StatusBar1 = makeLoginStatusBar(this);
    column->addWidget(StatusBar1);
}

void VoucherWindow::buildNavigation()
{
    auto *stripRow = new QHBoxLayout(Picture4);
    stripRow->setContentsMargins(0, 4, 0, 4);
    Picture5 = new QWidget(Picture4);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    stripRow->addStretch();
    stripRow->addWidget(Picture5);
    stripRow->addStretch();
    auto *row = new QHBoxLayout(Picture5);
    row->setContentsMargins(0, 0, 0, 0);
    const char *captions[] = {"<", ">", "|<", ">|"};
    for (int i = 0; i < 4; ++i) {
        Command4[i] = new QPushButton(QString::fromLatin1(captions[i]), Picture5);
        Command4[i]->setObjectName(QStringLiteral("Command4(%1)").arg(i));
        Command4[i]->setFixedWidth(40);
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { navigate(i); });
    }
    Label1 = new QLabel(QStringLiteral("第 0 张 共 0 张"), Picture5);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setForegroundRole(QPalette::WindowText);
    Label1->setMinimumWidth(130);
    for (QWidget *w : {static_cast<QWidget *>(Command4[2]), static_cast<QWidget *>(Command4[0]),
                       static_cast<QWidget *>(Label1), static_cast<QWidget *>(Command4[1]),
                       static_cast<QWidget *>(Command4[3])})
        row->addWidget(w);
}

void VoucherWindow::buildButtons()
{
    Picture3 = new QWidget(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    auto *row = new QHBoxLayout(Picture3);
    row->addStretch();
    const QFont font(QStringLiteral("微软雅黑"), 10);
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, Picture3);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(font);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    Command2 = button("Command2", QStringLiteral("打印机设置"));
    Command1 = button("Command1", QStringLiteral("打印"));
    Command3 = button("Command3", QStringLiteral("退出"));
    connect(Command2, &QPushButton::clicked, this, [this] { setUpPrinter(); });
    connect(Command1, &QPushButton::clicked, this, [this] { printSheet(); });
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
}

void VoucherWindow::prepareIfNeeded()
{
    if (m_preparationStarted)
        return;
    m_preparationStarted = true;
    prepare();
}

void VoucherWindow::showPage(const VoucherPage &page)
{
    Picture2->showPage(&page);
    Picture4->setFixedWidth(Picture2->width());
    Picture1->widget()->adjustSize();
}

bool VoucherWindow::showLayout(const Outcome &loaded, const VoucherPage &page)
{
    if (!loaded.isDone()) {
        Presenter::show(loaded, this, Presenter::FailureForm::NumberedSystemHint);
        reject();
        return false;
    }
    showPage(page);
    Picture2->repaint();
    return true;
}

void VoucherWindow::setCounter(const QString &text)
{
    Label1->setText(text);
}

void VoucherWindow::setNavigationEnabled(bool enabled)
{
    for (QPushButton *b : Command4)
        b->setEnabled(enabled);
}

void VoucherWindow::setUpPrinter()
{
    if (!Printer::instance().setUp())
        Dialogs::message(QStringLiteral("取消打印机设置!"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         QStringLiteral("系统提示"), this);
}

void VoucherWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once per opening, after the bare page has painted; a box it shows brings no second run.
    if (!m_preparationStarted)
        QTimer::singleShot(0, this, [this] { prepareIfNeeded(); });
}

void VoucherWindow::done(int result)
{
    m_preparationStarted = false;
    QDialog::done(result);
}
