// The plugin is linked into the test program, not loaded from a folder.
#define QT_STATICPLUGIN

#include "PictureReadWatch.h"
#include "TestPictures.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QtPlugin>

namespace {

const QByteArray kMagic("FINORA-WATCHED-PICTURE");
const QByteArray kFormat("finorawatched");

bool g_watching = false;
int g_noted = 0;
int g_withoutHourglass = 0;

void note()
{
    if (!g_watching)
        return;
    const QCursor *cursor = QGuiApplication::overrideCursor();
    ++g_noted;
    if (!cursor || cursor->shape() != Qt::WaitCursor)
        ++g_withoutHourglass;
}

// Its own PNG holds the mark as its pixel data; its other kind starts with it.
bool isWatched(QIODevice *device)
{
    return device && device->isReadable() && device->peek(64).contains(kMagic);
}

class WatchedHandler : public QImageIOHandler
{
public:
    bool canRead() const override
    {
        if (!isWatched(device()))
            return false;
        setFormat(kFormat);
        return true;
    }

    bool read(QImage *image) override
    {
        note();
        device()->readAll();
        *image = QImage(2, 2, QImage::Format_RGB32);
        image->fill(Qt::gray);
        return true;
    }
};

} // namespace

class WatchedPicturePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "PictureReadWatch.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        if (format == kFormat || ((format.isEmpty() || format == "png") && isWatched(device))) {
            note();
            return CanRead;
        }
        return {};
    }

    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new WatchedHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

Q_IMPORT_PLUGIN(WatchedPicturePlugin)

PictureReadWatch::PictureReadWatch()
{
    g_watching = true;
    g_noted = 0;
    g_withoutHourglass = 0;
}

PictureReadWatch::~PictureReadWatch()
{
    g_watching = false;
}

QByteArray PictureReadWatch::picture()
{
    // 2 x 2, eight bits a colour.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", QByteArray::fromHex("00000002000000020802000000"))
           + pngChunk("IDAT", kMagic) + pngChunk("IEND", {});
}

QByteArray PictureReadWatch::otherKind()
{
    return kMagic + QByteArray(64, '\0');
}

int PictureReadWatch::noted() const
{
    return g_noted;
}

int PictureReadWatch::withoutHourglass() const
{
    return g_withoutHourglass;
}

QString PictureReadWatch::summary() const
{
    return QStringLiteral("%1 of %2 picture reads without the hourglass").arg(g_withoutHourglass).arg(g_noted);
}

#include "PictureReadWatch.moc"
