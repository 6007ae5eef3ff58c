#include "Artwork.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

namespace Artwork {

namespace {

const QColor kDeepBlue(22, 64, 120);
const QColor kMidBlue(52, 110, 180);
const QColor kPaleBlue(226, 238, 250);
const QString kSystemName = QStringLiteral("Corvanta系统2011版");
const int kSystemNameLeft = 250;

QFont uiFont(int pointSize, bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"), pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

QPixmap loginBackground()
{
    QPixmap pixmap(340, 227);
    QPainter p(&pixmap);
    QLinearGradient body(0, 0, 0, 227);
    body.setColorAt(0, kPaleBlue);
    body.setColorAt(1, Qt::white);
    p.fillRect(pixmap.rect(), body);

    QLinearGradient strip(0, 0, 340, 0);
    strip.setColorAt(0, kDeepBlue);
    strip.setColorAt(1, kMidBlue);
    p.fillRect(QRect(0, 0, 340, 44), strip);
    p.setPen(Qt::white);
    p.setFont(uiFont(14, true));
    p.drawText(QRect(18, 0, 300, 44), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("系统登录"));

    p.setPen(kDeepBlue);
    p.setFont(uiFont(10));
    p.drawText(QRect(60, 70, 72, 17), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("用户名称"));
    p.drawText(QRect(60, 96, 72, 17), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("用户密码"));
    p.setPen(QPen(kMidBlue, 1));
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

QPixmap loginButton(const QString &text)
{
    QPixmap pixmap(50, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, 20);
    face.setColorAt(0, kMidBlue);
    face.setColorAt(1, kDeepBlue);
    p.setBrush(face);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, 49, 19), 4, 4);
    p.setPen(Qt::white);
    p.setFont(uiFont(9));
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return pixmap;
}

namespace {

// The name at the left, the system's name beside it; plain from `plainFrom` on, then a soft fade.
// Drawn at the finest pixel ratio of the screens, so that a scaled screen shows it sharp.
QPixmap bannerPicture(int width, int plainFrom)
{
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(width, 54) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(kMidBlue.lighter(130)); // a ratio like 1.25 rounds up to a row below the rule at the bottom
    QPainter p(&pixmap);
    p.fillRect(QRect(0, 0, width, 54), kDeepBlue);
    QLinearGradient fade(plainFrom + 50, 0, width, 0);
    fade.setColorAt(0, kDeepBlue);
    fade.setColorAt(1, kMidBlue);
    p.fillRect(QRect(plainFrom, 0, width - plainFrom, 54), fade);
    p.setPen(Qt::white);
    p.setFont(uiFont(18, true));
    p.drawText(QRect(24, 0, 400, 54), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Finora 财务管理"));
    p.setFont(uiFont(9));
    p.setPen(kPaleBlue);
    p.drawText(QRect(kSystemNameLeft, 0, 330, 54), Qt::AlignVCenter | Qt::AlignLeft, kSystemName);
    p.fillRect(QRect(0, 52, width, 2), kMidBlue.lighter(130));
    return pixmap;
}

} // namespace

QPixmap banner()
{
    // The slice at x 590 is plain, so it repeats without seams.
    return bannerPicture(1028, 590);
}

QPixmap aboutBanner()
{
    return bannerPicture(576, 420);
}

QImage workspaceBackground(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(236, 242, 249));
    g.setColorAt(1, QColor(196, 213, 232));
    p.fillRect(image.rect(), g);
    return image;
}

QIcon programIcon()
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient face(0, 0, 0, side);
        face.setColorAt(0, kMidBlue);
        face.setColorAt(1, kDeepBlue);
        p.setBrush(face);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, side, side), side / 6.0, side / 6.0);
        p.setPen(Qt::white);
        QFont font = uiFont(10, true);
        font.setPixelSize(side * 2 / 3);
        p.setFont(font);
        p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("财"));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace Artwork
