// A catalogue of a synthetic installation whose folders have umlauts, blanks
// and "&" in their names: every link of the navigation finds its page and
// every picture a page shows is there, read as a browser reads them. The
// browser itself checks the same in scripts/check-catalogue-browser.

#include "CatalogueFixtures.h"
#include "EepTreeGenerator.h"
#include "RecordingDialogs.h"
#include "support/Cp1252.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QUrl>

using namespace CatalogueFixtures;

namespace {

// An attribute value as the browser reads it: entities decoded, then "\"
// taken as "/" and %-escapes read as UTF-8.
QString target(QString value)
{
    for (const auto& [entity, character] : {std::pair{"&auml;", u'ä'},
                                            {"&ouml;", u'ö'},
                                            {"&uuml;", u'ü'},
                                            {"&Auml;", u'Ä'},
                                            {"&Ouml;", u'Ö'},
                                            {"&Uuml;", u'Ü'},
                                            {"&szlig;", u'ß'},
                                            {"&amp;", u'&'}})
        value.replace(QLatin1String(entity), QChar(character));
    value.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl::fromPercentEncoding(value.toUtf8());
}

QStringList attributes(const QString& page, const char* attribute)
{
    QStringList values;
    const QRegularExpression pattern(QStringLiteral("%1=\"([^\"]*)\"").arg(QLatin1String(attribute)));
    for (auto match = pattern.globalMatch(page); match.hasNext();)
        values.append(match.next().captured(1));
    return values;
}

TEST(CatalogueLinks, EveryLinkAndPictureOfASyntheticInstallationResolves)
{
    Installation eep;
    EepTreeGenerator::Options options;
    options.models = 150;
    options.seed = 4;
    // Without damaged models: those whose meshes are missing get no pictures, though their links are written.
    options.brokenRate = 0.0;
    options.awkwardNames = true;
#ifndef Q_OS_WIN
    options.hostileTexts = true;  // markup in folder and file names, mapped in page names, encoded in picture paths
#endif
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), options, summary));
    ASSERT_FALSE(eep.buildDatabase().failed());

    RecordingDialogs dialogs;
    JobContext job;
    Form_Vorschau form(dialogs, job);
    const CatalogueResult result =
        form.Speichern(eep.settings(), CatalogueOptions::fixed(false, true, true, true, true));
    ASSERT_EQ(result.end, CatalogueResult::End::Completed) << qPrintable(result.failure.english());

    const QDir root(eep.target());
    int pages = 0;
    int pictures = 0;
    bool awkward = false;
    for (const QString& navigation : {QStringLiteral("navi1.html"), QStringLiteral("navi2.html")}) {
        const QString text = Cp1252::decode(bytesOf(root.filePath(navigation)));
        for (const QString& link : attributes(text, "href")) {
            const QString path = target(link);
            ASSERT_TRUE(QFileInfo(root.filePath(path)).isFile()) << qPrintable(link);
            if (path == QLatin1String("index.html"))
                continue;
            ++pages;
            awkward = awkward || path.contains(QStringLiteral("Gebäude am Markt"));
            const QDir folder = QFileInfo(root.filePath(path)).dir();
            const QString page = Cp1252::decode(bytesOf(root.filePath(path)));
            for (const QString& source : attributes(page, "src")) {
                ++pictures;
                EXPECT_TRUE(QFileInfo(folder.filePath(target(source))).isFile()) << qPrintable(source);
            }
        }
    }
    EXPECT_TRUE(awkward);
    EXPECT_GT(pages, 10);
    EXPECT_GT(pictures, 2 * 2 * 150);  // each model twice, by folder and by category
}

}  // namespace
