// The manual the build made: every tab of the window has a chapter of its
// own in trassomat.pdf, starting on a page that carries a picture.

#include "ManualClock.h"
#include "RecordingDialogs.h"
#include "app/MainWindow.h"
#include "shell/AppState.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>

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

// The captions of the window's tabs, from the window itself.
QStringList tabCaptions()
{
    SettingsStore settings;
    RecordingDialogs dialogs;
    MemoryRegistry registry;
    AppState state{settings, dialogs, registry};
    ManualClock clock;
    Form1 window(state, clock, nullptr);
    QStringList captions;
    if (const auto* strip = window.findChild<QTabBar*>(QStringLiteral("TabStrip1"))) {
        for (int i = 0; i < strip->count(); ++i)
            captions << strip->tabText(i);
    }
    return captions;
}

}  // namespace

TEST(Manual, EveryTabHasAChapterThatStartsWithItsPicture)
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
TEST(Manual, EveryChapterIsThereToItsLastLine)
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
