#include "catalogue/CatalogueTemplates.h"

#include "support/Cp1252.h"

#include <QFile>

// The resources live in a static library, whose registration the linker
// would drop unless this file, which uses them, calls it.
static void registerResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(catalogue);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace CatalogueTemplates {

namespace {

QByteArray resource(const QString& path)
{
    registerResources();
    QFile file(QStringLiteral(":/catalogue/") + path);
    // Built into the program: only a broken build could fail here.
    Q_ASSERT(file.exists());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Bytes 376 and 435 of the frameset, counted from 1.
constexpr qsizetype kNaviDigit = 375;
constexpr qsizetype kStartDigit = 434;

}  // namespace

QByteArray bytes(Template which, const QString& homePage)
{
    static const char* const kNames[] = {"Kopf",     "Body",   "Tab1",   "Tab2",        "Ende",
                                         "Frameset", "Start1", "Start2", "Startseite1", "Startseite2"};
    QByteArray text = resource(QStringLiteral("templates/%1.html").arg(QLatin1String(kNames[int(which)])));
    if (which == Template::Start2)
        text.replace("{homepage}", Cp1252::encode(homePage));
    return text;
}

QByteArray bytes(Picture which)
{
    static const char* const kNames[] = {"Kat1.gif", "Kat2.gif", "Tannwald.gif"};
    return resource(QStringLiteral("pictures/%1").arg(QLatin1String(kNames[int(which)])));
}

QByteArray categoryFrameset()
{
    QByteArray text = bytes(Template::Frameset);
    if (text.size() > kStartDigit) {
        text[kNaviDigit] = '2';
        text[kStartDigit] = '2';
    }
    return text;
}

QByteArray searchPage()
{
    return resource(QStringLiteral("templates/Suche.html"));
}

}  // namespace CatalogueTemplates
