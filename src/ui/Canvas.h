#pragma once

#include <QFont>
#include <QString>

#include <stdexcept>

class QPainter;
class QPaintDevice;

// A printer-like drawing surface: positions in a chosen unit (twips first),
// a current position that text moves on, a font, texts and lines. The printer
// and the preview's page both draw through it, so one routine can draw either.
class Canvas
{
public:
    // The classic numbering of coordinate units.
    enum ScaleMode { User = 0, Twips = 1, Points = 2, Pixels = 3, Characters = 4, Inches = 5, Millimeters = 6,
                     Centimeters = 7 };

    virtual ~Canvas() = default;

    void setScaleMode(int mode);
    int scaleMode() const { return m_scaleMode; }
    // The drawing area in the current unit.
    double scaleWidth() const;
    double scaleHeight() const;

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double x) { m_x = x; }
    void setCurrentY(double y) { m_y = y; }

    QString fontName() const { return m_font.family(); }
    void setFontName(const QString &name);
    double fontSize() const { return m_font.pointSizeF(); }
    void setFontSize(double points);
    bool fontBold() const { return m_font.bold(); }
    void setFontBold(bool bold);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);

    double textWidth(const QString &text) const;
    // Height of one line of text in the current font; the text itself does not matter.
    double textHeight(const QString &text = QString()) const;

    // Draws the text with its top-left at the current position, then moves to the next line.
    void print(const QString &text);
    // Width of the lines drawn from now on, in device dots.
    void setDrawWidth(double dots) { m_drawWidth = dots; }
    double drawWidth() const { return m_drawWidth; }
    void line(double x1, double y1, double x2, double y2);
    void box(double x1, double y1, double x2, double y2);

protected:
    // The painter that draws on the surface; a printer starts its job here.
    virtual QPainter *painter() = 0;
    // The device whose resolution the unit converts to.
    virtual const QPaintDevice *device() const = 0;
    // The drawing area in device pixels.
    virtual QSizeF areaPixels() const = 0;

    double toDevice(double value) const;
    double fromDevice(double pixels) const;

private:
    double unitsPerInch() const;

    int m_scaleMode = Twips;
    double m_x = 0;
    double m_y = 0;
    double m_drawWidth = 1; // the painter's own default
    QFont m_font{QStringLiteral("宋体"), 9};
};

// A failure of the printer: none installed, a job refused, a file that cannot be written.
class PrintError : public std::runtime_error
{
public:
    explicit PrintError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {}
    QString description() const { return m_description; }

private:
    QString m_description;
};
