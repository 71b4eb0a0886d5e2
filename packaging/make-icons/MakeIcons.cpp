// make-icons OUT_FOLDER: writes the program's icon as
// OUT_FOLDER/hicolor/NxN/apps/trassomat.png in the sizes a Linux desktop
// looks for, and all of them as OUT_FOLDER/trassomat.ico for the Windows
// programs' resources, from the same drawing the window uses.

#include "app/AppIcon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

void append16(QByteArray& out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void append32(QByteArray& out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// An .ico file whose images are PNG, as Windows reads them since Vista;
// written here because Qt's ICO writer keeps only one size.
bool writeIco(const QString& file, const std::vector<std::pair<int, QByteArray>>& pngs)
{
    QByteArray out;
    append16(out, 0);  // reserved
    append16(out, 1);  // an icon, not a cursor
    append16(out, quint16(pngs.size()));
    quint32 offset = quint32(6 + 16 * pngs.size());
    for (const auto& [size, png] : pngs) {
        out.append(char(size >= 256 ? 0 : size));  // 0 stands for 256
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0));  // no palette
        out.append(char(0));
        append16(out, 1);   // planes
        append16(out, 32);  // bits per pixel
        append32(out, quint32(png.size()));
        append32(out, offset);
        offset += quint32(png.size());
    }
    for (const auto& entry : pngs)
        out.append(entry.second);
    QFile ico(file);
    return ico.open(QIODevice::WriteOnly | QIODevice::Truncate) && ico.write(out) == out.size() && ico.flush();
}

}  // namespace

int main(int argc, char* argv[])
{
    // A build tool: it draws into files and never needs a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: make-icons OUT_FOLDER\n");
        return 2;
    }
    const QDir out(app.arguments()[1]);
    std::vector<std::pair<int, QByteArray>> pngs;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = out.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
        const QString file = folder + QStringLiteral("/trassomat.png");
        const QImage image = AppIcon::draw(size);
        QByteArray png;
        QBuffer buffer(&png);
        if (!QDir().mkpath(folder) || !image.save(file) || !buffer.open(QIODevice::WriteOnly) ||
            !image.save(&buffer, "PNG")) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(QDir::toNativeSeparators(file)));
            return 1;
        }
        pngs.emplace_back(size, png);
    }
    const QString ico = out.filePath(QStringLiteral("trassomat.ico"));
    if (!writeIco(ico, pngs)) {
        std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(QDir::toNativeSeparators(ico)));
        return 1;
    }
    return 0;
}
