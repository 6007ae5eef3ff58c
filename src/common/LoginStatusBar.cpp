#include "LoginStatusBar.h"

#include "session/core/LoginRecord.h"

#include <QDateTime>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

QStatusBar *makeLoginStatusBar(QWidget *parent)
{
    return makePanelStatusBar(parent, {QStringLiteral("操作员"), LoginRecord.LoginUserName, QStringLiteral("部门"),
                                       LoginRecord.LoginDeptName, QStringLiteral("岗位"), LoginRecord.LoginPostName});
}

QStatusBar *makePanelStatusBar(QWidget *parent, const QStringList &texts)
{
    auto *bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < texts.size(); ++i) {
        auto *panel = new QLabel(texts[i], bar);
        panel->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        bar->addWidget(panel);
    }
    bar->addWidget(new QLabel(bar), 1);
    addClockPanels(bar);
    return bar;
}

void addClockPanels(QStatusBar *bar)
{
    auto *date = new QLabel(bar);
    auto *time = new QLabel(bar);
    date->setObjectName(QStringLiteral("panelDate"));
    time->setObjectName(QStringLiteral("panelTime"));
    bar->addPermanentWidget(date);
    bar->addPermanentWidget(time);
    const auto tick = [date, time] {
        const QDateTime now = QDateTime::currentDateTime();
        date->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
        time->setText(now.time().toString(QStringLiteral("HH:mm")));
    };
    tick();
    auto *clock = new QTimer(bar);
    QObject::connect(clock, &QTimer::timeout, bar, tick);
    clock->start(15000);
}
