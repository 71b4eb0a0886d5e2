// The manual the build made: every tab of the window has a chapter of its
// own in trassomat.pdf, starting on a page that carries a picture; and it is
// typeset as a manual should be: each text on one page only, a bookmark per
// chapter, nothing past the margin, no heading left at a page's foot, its
// fonts embedded. Read with poppler-utils and qpdf, as a reader's tools see it.

#include "WindowFixture.h"
#include "app/MainWindow.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>

namespace {

const QString kManual = QStringLiteral(TRASSOMAT_BUILD_DIR "/src/trassomat.pdf");

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The chapters' sources in the order the build reads them.
QStringList chapterSources()
{
    const QDir sources(QStringLiteral(TRASSOMAT_MANUAL_SOURCES));
    QStringList paths;
    for (const QString& name : sources.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        paths << sources.filePath(name);
    return paths;
}

// A heading's text as the page shows it: without Markdown's marks.
QString headingText(QString line)
{
    line.remove(QRegularExpression(QStringLiteral(R"(^#+\s+|[`*])")));
    return line.trimmed();
}

// The headings of a level (1 for the chapters' titles) in the sources,
// outside command lines.
QStringList headings(int level)
{
    QStringList found;
    const QString mark = QString(level, QLatin1Char('#')) + QLatin1Char(' ');
    for (const QString& path : chapterSources()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool code = false;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(QLatin1String("```")))
                code = !code;
            else if (!code && line.startsWith(mark))
                found << headingText(line);
        }
    }
    return found;
}

// The lines of the command examples: the same command may well be shown in
// two chapters.
QSet<QString> codeLines()
{
    QSet<QString> found;
    for (const QString& path : chapterSources()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool code = false;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(QLatin1String("```")))
                code = !code;
            else if (code)
                found.insert(line.simplified());
        }
    }
    return found;
}

QStringList pageTexts()
{
    QStringList pages = output(QStringLiteral("pdftotext"), {kManual, QStringLiteral("-")}).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A page's lines of text, without the running foot (the title and the page
// number), which every page carries.
QStringList bodyLines(const QString& page)
{
    QStringList lines;
    static const QRegularExpression number(QStringLiteral(R"(^\d+$)"));
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QString text = line.simplified();
        if (!text.isEmpty() && text != QStringLiteral("Trassomat – Handbuch") && !number.match(text).hasMatch())
            lines << text;
    }
    return lines;
}

// The manual beside the window whose tabs it describes.
class Manual : public WindowFixture {
protected:
    // The captions of the window's tabs, from the window itself.
    QStringList tabCaptions()
    {
        makeWindow();
        QStringList captions;
        if (const QTabBar* strip = tabStrip()) {
            for (int i = 0; i < strip->count(); ++i)
                captions << strip->tabText(i);
        }
        return captions;
    }
};

}  // namespace

TEST_F(Manual, EveryTabHasAChapterThatStartsWithItsPicture)
{
    // The text of each page, pages split by form feeds.
    const QStringList pages = output(QStringLiteral("pdftotext"), {kManual, QStringLiteral("-")}).split(QChar(u'\f'));
    ASSERT_GT(pages.size(), 10) << "pdftotext could not read " << qPrintable(kManual);
    // The pages that show a picture (pdfimages counts pages from 1).
    QSet<int> pagesWithPictures;
    static const QRegularExpression row(QStringLiteral(R"(^\s*(\d+)\s+\d+\s+image\s)"),
                                        QRegularExpression::MultilineOption);
    for (auto match = row.globalMatch(output(QStringLiteral("pdfimages"), {QStringLiteral("-list"), kManual}));
         match.hasNext();)
        pagesWithPictures.insert(match.next().captured(1).toInt() - 1);

    const QStringList captions = tabCaptions();
    ASSERT_EQ(captions.size(), 7);
    for (const QString& caption : captions) {
        // A chapter begins a page with its title.
        int first = -1;
        for (int page = 0; page < pages.size() && first < 0; ++page) {
            if (pages[page].trimmed().section(QLatin1Char('\n'), 0, 0).trimmed() == caption)
                first = page;
        }
        ASSERT_GE(first, 0) << "no chapter \"" << qPrintable(caption) << "\"";
        EXPECT_TRUE(pagesWithPictures.contains(first)) << "no picture on the first page of " << qPrintable(caption);
        // And the table of contents names it.
        EXPECT_TRUE(pages.value(1).contains(caption) || pages.value(2).contains(caption)) << qPrintable(caption);
    }
}

// Text that the layout never reached would be missing from the PDF without a
// trace: each chapter's last line must be in it.
TEST_F(Manual, EveryChapterIsThereToItsLastLine)
{
    const QString text = output(QStringLiteral("pdftotext"), {kManual, QStringLiteral("-")}).simplified();
    ASSERT_FALSE(text.isEmpty());
    const QDir sources(QStringLiteral(TRASSOMAT_MANUAL_SOURCES));
    const QStringList chapters = sources.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    ASSERT_GE(chapters.size(), 10);
    for (const QString& chapter : chapters) {
        QFile file(sources.filePath(chapter));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        while (!lines.isEmpty() && (lines.last().trimmed().isEmpty() || lines.last().startsWith(QLatin1String("```"))))
            lines.removeLast();
        ASSERT_FALSE(lines.isEmpty()) << qPrintable(chapter);
        // The line's first words, without Markdown's marks.
        QString last = lines.last();
        last.remove(QRegularExpression(QStringLiteral(R"([`*|\\]|^\s*(- |\d+\. ))")));
        const QString start = last.simplified().section(QLatin1Char(' '), 0, 2);
        EXPECT_TRUE(text.contains(start)) << qPrintable(chapter) << ": " << qPrintable(start);
    }
}

// A text that overflows a page belongs to the next page only: a search finds
// it once, copied text does not come out doubled. Lines long enough to be
// sentences, not labels that may well recur ("ja", "Option"), nor commands.
TEST_F(Manual, NoPageRepeatsTheTextOfAnother)
{
    const QStringList pages = pageTexts();
    ASSERT_GT(pages.size(), 10);
    const QSet<QString> commands = codeLines();
    ASSERT_FALSE(commands.isEmpty());
    QHash<QString, int> firstPage;
    for (int page = 0; page < pages.size(); ++page) {
        for (const QString& line : bodyLines(pages[page])) {
            if (line.size() < 30 || commands.contains(line))
                continue;
            const auto seen = firstPage.constFind(line);
            if (seen == firstPage.constEnd())
                firstPage.insert(line, page);
            else if (*seen != page)
                ADD_FAILURE() << "on pages " << *seen + 1 << " and " << page + 1 << ": " << qPrintable(line);
        }
    }
}

// The reader's bookmarks: one for each chapter, in order, each leading to the
// page the chapter starts on; its sections below it.
TEST_F(Manual, HasOneBookmarkPerChapterLeadingToItsFirstPage)
{
    const QByteArray json =
        output(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"), kManual})
            .toUtf8();
    const QJsonArray outlines = QJsonDocument::fromJson(json).object().value(QStringLiteral("outlines")).toArray();
    const QStringList titles = headings(1);
    ASSERT_EQ(titles.size(), chapterSources().size()) << "a chapter without its title";
    ASSERT_EQ(outlines.size(), titles.size()) << json.left(400).constData();
    const QStringList pages = pageTexts();
    int sections = 0;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QJsonObject bookmark = outlines[i].toObject();
        EXPECT_EQ(bookmark.value(QStringLiteral("title")).toString(), titles[i]);
        const int page = bookmark.value(QStringLiteral("destpageposfrom1")).toInt();
        ASSERT_GT(page, 0) << qPrintable(titles[i]);
        ASSERT_LE(page, pages.size());
        EXPECT_EQ(bodyLines(pages[page - 1]).value(0), titles[i]) << "page " << page;
        sections += int(bookmark.value(QStringLiteral("kids")).toArray().size());
    }
    EXPECT_EQ(sections, headings(2).size());
}

// The contents link each line to its page: a click goes to the chapter.
TEST_F(Manual, TheContentsLinkToTheChapters)
{
    const QByteArray json = output(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), kManual}).toUtf8();
    // Every link of the document that leads into it, by the object of its target page.
    const QJsonObject objects =
        QJsonDocument::fromJson(json).object().value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    int links = 0;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject value = it.value().toObject().value(QStringLiteral("value")).toObject();
        if (value.value(QStringLiteral("/Subtype")).toString() != QStringLiteral("/Link"))
            continue;
        if (value.contains(QStringLiteral("/Dest")) ||
            value.value(QStringLiteral("/A")).toObject().value(QStringLiteral("/S")).toString() ==
                QStringLiteral("/GoTo"))
            ++links;
    }
    EXPECT_GE(links, headings(1).size() + headings(2).size());
}

// Nothing is cut at a page's edge: every word lies within the margins (20 mm
// and more on either side of the A4 page), command lines too.
TEST_F(Manual, EveryWordLiesWithinTheMargins)
{
    const QString boxes = output(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), kManual, QStringLiteral("-")});
    static const QRegularExpression pageBox(QStringLiteral(R"re(<page width="([\d.]+)")re"));
    static const QRegularExpression wordBox(
        QStringLiteral(R"re(<word xMin="([\d.-]+)" yMin="[\d.-]+" xMax="([\d.-]+)" yMax="[\d.-]+">([^<]*)</word>)re"));
    const double margin = 20.0 / 25.4 * 72 - 2;  // points, with room for rounding
    int page = 0;
    double width = 0;
    int words = 0;
    for (const QString& part : boxes.split(QStringLiteral("<page "))) {
        const auto size = pageBox.match(QStringLiteral("<page ") + part);
        if (!size.hasMatch())
            continue;
        ++page;
        width = size.captured(1).toDouble();
        for (auto match = wordBox.globalMatch(part); match.hasNext();) {
            const auto word = match.next();
            ++words;
            EXPECT_GE(word.captured(1).toDouble(), margin) << "page " << page << ": " << qPrintable(word.captured(3));
            EXPECT_LE(word.captured(2).toDouble(), width - margin)
                << "page " << page << ": " << qPrintable(word.captured(3));
        }
    }
    EXPECT_GT(words, 1000);
}

// A heading stands with its text: none is the last line of a page.
TEST_F(Manual, NoHeadingIsLeftAtTheFootOfAPage)
{
    const QStringList titles = headings(2) + headings(3);
    ASSERT_FALSE(titles.isEmpty());
    const QStringList pages = pageTexts();
    for (int page = 0; page < pages.size(); ++page) {
        const QStringList lines = bodyLines(pages[page]);
        if (!lines.isEmpty()) {
            EXPECT_FALSE(titles.contains(lines.last())) << "page " << page + 1 << ": " << qPrintable(lines.last());
        }
    }
}

// The fonts are the pinned ones of Debian's font packages, embedded, so that
// the pages look the same wherever they are opened.
TEST_F(Manual, ItsFontsAreTheChosenOnesEmbedded)
{
    const QStringList rows = output(QStringLiteral("pdffonts"), {kManual}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(rows.size(), 2);
    static const QRegularExpression row(
        QStringLiteral(R"(^(?:[A-Z]{6}\+)?(\S+)\s.*\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+$)"));
    QSet<QString> families;
    for (const QString& line : rows.mid(2)) {
        const auto match = row.match(line);
        ASSERT_TRUE(match.hasMatch()) << qPrintable(line);
        EXPECT_EQ(match.captured(2), QStringLiteral("yes")) << "not embedded: " << qPrintable(line);
        families.insert(match.captured(1).section(QLatin1Char('-'), 0, 1));
    }
    EXPECT_TRUE(families.contains(QStringLiteral("Liberation-Sans")));
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu-Sans")));
    for (const QString& family : families)
        EXPECT_TRUE(family == QStringLiteral("Liberation-Sans") || family == QStringLiteral("DejaVu-Sans"))
            << qPrintable(family);
}

// An option stays whole on its line: a break after its dashes ("--" at a
// line's end, "uneven" on the next) cannot be typed from the page. Each one
// is found in the text as often as the chapters write it.
TEST_F(Manual, NoOptionIsBrokenAcrossLines)
{
    QString sources;
    for (const QString& path : chapterSources()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        sources += QString::fromUtf8(file.readAll());
    }
    const QString text = output(QStringLiteral("pdftotext"), {kManual, QStringLiteral("-")});
    ASSERT_FALSE(text.isEmpty());
    static const QRegularExpression option(QStringLiteral(R"re(--[a-z][a-z0-9-]*[a-z0-9](?![a-z0-9-]))re"));
    QHash<QString, int> written;
    for (auto match = option.globalMatch(sources); match.hasNext();)
        ++written[match.next().captured()];
    ASSERT_GT(written.size(), 20);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const QRegularExpression whole(QRegularExpression::escape(it.key()) + QStringLiteral("(?![a-z0-9-])"));
        EXPECT_GE(int(text.count(whole)), it.value()) << qPrintable(it.key());
    }
}

// The same chapters give the same file, byte for byte, as a reproducible
// package needs: no time of day and no random name in it.
TEST_F(Manual, TheSameChaptersGiveTheSameBytes)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString tool = QStringLiteral(TRASSOMAT_MANUAL_SOURCES "/../make-manual/make-manual");
    const QStringList chapters = chapterSources().mid(0, 2);
    QByteArray made[2];
    for (int run = 0; run < 2; ++run) {
        const QString pdf = work.filePath(QStringLiteral("run%1.pdf").arg(run));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
        process.setProcessEnvironment(environment);
        process.start(tool, QStringList{QStringLiteral("-o"), pdf} + chapters);
        ASSERT_TRUE(process.waitForFinished(120000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        made[run] = file.readAll();
    }
    EXPECT_TRUE(made[0].startsWith("%PDF-"));
    EXPECT_TRUE(made[0] == made[1]) << "the two runs differ";
}
