#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <memory>

class QPainter;
class QRect;
class QStyle;
class QStyleOptionViewItem;
class QTextLayout;

// Draws a plain cell as the style draws an item view's cell, but keeps each text laid out, so that
// a repaint of texts shown before shapes none of them again: a refresh that lists what it listed
// draws its rows at the cost of their pixels. A cell with a check box, an icon, several lines, an
// editor or the keys' focus is the style's to draw.
class CellTexts
{
public:
    static bool drawsAlone(const QStyleOptionViewItem &option);
    void draw(QPainter *painter, const QStyleOptionViewItem &option, QStyle *style);

    // How many texts all grids have laid out: tests see by it that a repaint lays out none again.
    static qint64 textsLaidOut();

private:
    // A text is laid out for its cell's width and alignment, as the style lays it out.
    struct Key
    {
        QString text;
        QFont font;
        int width = 0;
        int alignment = 0;
        int direction = 0;
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.width == b.width && a.alignment == b.alignment && a.direction == b.direction && a.text == b.text
                   && a.font == b.font;
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.width, key.alignment, key.direction);
        }
    };

    const QTextLayout &laidOut(const QStyleOptionViewItem &option, const QRect &textRect);

    QHash<Key, std::shared_ptr<QTextLayout>> m_layouts;
};
