// make-icons OUT_FOLDER: writes the program's icon as
// OUT_FOLDER/hicolor/NxN/apps/trassomat.png in the sizes a Linux desktop
// looks for, from the same drawing the window uses.

#include "app/AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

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
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = out.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
        const QString file = folder + QStringLiteral("/trassomat.png");
        if (!QDir().mkpath(folder) || !AppIcon::draw(size).save(file)) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(QDir::toNativeSeparators(file)));
            return 1;
        }
    }
    return 0;
}
