// make-manual: turns the manual's Markdown chapters into trassomat.pdf.
//
//   make-manual -o OUT.pdf [--version TEXT] CHAPTER.md...
//
// The chapters are read in the order given and joined into one document; a
// picture is looked up beside the chapter that names it. Every chapter (a
// heading of level 1) starts on a new page, a table of contents with page
// numbers follows the title page, and each page carries its number. A picture
// that cannot be read stops the build: a manual without its screenshots is
// not one.
//
// It needs no display: it renders with Qt's offscreen platform.

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kResolution = 300;     // dots per inch of the PDF
constexpr double kScreenDpi = 96.0;  // the screenshots' pixels
constexpr double kBodyPoints = 10.5;
constexpr double kCodePoints = 8.5;
constexpr double kFooterMillimetres = 10.0;  // room below the text for the page number
const QString kTitle = QStringLiteral("Trassomat – Handbuch");
const QColor kGreen(0x1f, 0x4d, 0x2b);

struct Options {
    QString output;
    QString version;
    QStringList chapters;
};

void fail(const QString& text)
{
    std::fprintf(stderr, "make-manual: %s\n", qPrintable(text));
    std::exit(1);
}

Options readOptions(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if ((argument == QLatin1String("-o") || argument == QLatin1String("--version")) && i + 1 < arguments.size())
            (argument == QLatin1String("-o") ? options.output : options.version) = arguments[++i];
        else if (argument.startsWith(QLatin1Char('-')))
            fail(QStringLiteral("unknown option '%1'; usage: make-manual -o OUT.pdf [--version TEXT] CHAPTER.md...")
                     .arg(argument));
        else
            options.chapters << argument;
    }
    if (options.output.isEmpty() || options.chapters.isEmpty())
        fail(QStringLiteral("usage: make-manual -o OUT.pdf [--version TEXT] CHAPTER.md..."));
    return options;
}

// The chapters as one Markdown text. Picture paths are made absolute, so that
// each is found beside the chapter that names it.
QString joinChapters(const QStringList& chapters)
{
    QString text;
    for (const QString& path : chapters) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        QString chapter = QString::fromUtf8(file.readAll());
        const QDir folder = QFileInfo(path).absoluteDir();
        static const QRegularExpression picture(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\s]+)\))"));
        QString resolved;
        qsizetype last = 0;
        for (auto match = picture.globalMatch(chapter); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            resolved += chapter.mid(last, found.capturedStart() - last);
            const QString file = QUrl::fromLocalFile(folder.absoluteFilePath(found.captured(2))).toString();
            resolved += QStringLiteral("![%1](%2)").arg(found.captured(1), file);
            last = found.capturedEnd();
        }
        resolved += chapter.mid(last);
        text += resolved + QStringLiteral("\n\n");
    }
    return text;
}

// The document is laid out in the pixels of a 96-dpi screen, as Qt prints a
// text document, and scaled to the PDF's resolution when it is drawn; the
// screenshots then keep their size and the fonts theirs.
constexpr double kLayoutDpi = 96.0;

double pointsToDots(double points)
{
    return points * kLayoutDpi / 72.0;
}

// Sizes every picture as it appeared on the screen, narrowed to the text
// width where it is wider; the pictures themselves are kept in `pictures`.
void placePictures(QTextDocument& document, double textWidth, QHash<QUrl, QImage>& pictures)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QUrl url(format.name());
            QImage image(url.toLocalFile());
            if (image.isNull())
                fail(QStringLiteral("cannot read the picture %1").arg(url.toLocalFile()));
            double width = image.width() * kLayoutDpi / kScreenDpi;
            double height = image.height() * kLayoutDpi / kScreenDpi;
            if (width > textWidth) {
                height *= textWidth / width;
                width = textWidth;
            }
            format.setWidth(width);
            format.setHeight(height);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
            pictures.insert(url, image);
        }
    }
}

// Thin rules around every cell; Markdown tables come without any.
void styleTables(QTextDocument& document)
{
    std::vector<QTextTable*> tables;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextTable* table = cursor.currentTable();
        if (table && std::find(tables.begin(), tables.end(), table) == tables.end())
            tables.push_back(table);
    }
    for (QTextTable* table : tables) {
        QTextTableFormat format = table->format();
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QColor(0xaa, 0xaa, 0xaa));
        format.setBorderCollapse(true);
        format.setCellPadding(pointsToDots(2.5));
        format.setCellSpacing(0);
        format.setTopMargin(pointsToDots(4));
        format.setBottomMargin(pointsToDots(6));
        table->setFormat(format);
        // The head row on a grey ground.
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(0, column);
            QTextCharFormat head = cell.format();
            head.setBackground(QColor(0xe8, 0xee, 0xe9));
            cell.setFormat(head);
        }
    }
}

// Command lines and program output on a grey ground, a little smaller.
void styleCode(QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().hasProperty(QTextFormat::BlockCodeFence)) {
            // Code within a line: the fixed font in the body's size would
            // look a size larger than the text around it.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().fontFixedPitch())
                    continue;
                QTextCursor cursor(&document);
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                QTextCharFormat smaller;
                smaller.setFontPointSize(kCodePoints + 0.5);
                cursor.mergeCharFormat(smaller);
            }
            continue;
        }
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setBackground(QColor(0xf2, 0xf4, 0xf2));
        format.setLeftMargin(pointsToDots(4));
        cursor.setBlockFormat(format);
        QTextCharFormat smaller;
        smaller.setFontPointSize(kCodePoints);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(smaller);
    }
}

struct Heading {
    int level = 0;
    QString text;
};

// Headings in the manual's sizes; a chapter begins on a new page.
QList<Heading> styleHeadings(QTextDocument& document)
{
    QList<Heading> headings;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0)
            continue;
        QTextCursor cursor(block);
        QTextBlockFormat blockFormat = block.blockFormat();
        blockFormat.setTopMargin(pointsToDots(level == 1 ? 0 : 12));
        blockFormat.setBottomMargin(pointsToDots(level == 1 ? 14 : 4));
        if (level == 1)
            blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        else
            blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        cursor.setBlockFormat(blockFormat);
        QTextCharFormat charFormat;
        const double sizes[] = {20, 14, 12, 11, 11, 11};
        charFormat.setFontPointSize(sizes[qBound(1, level, 6) - 1]);
        charFormat.setFontWeight(QFont::Bold);
        charFormat.setForeground(level <= 2 ? kGreen : QColor(Qt::black));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(charFormat);
        if (level <= 2)
            headings << Heading{level, block.text()};
    }
    return headings;
}

// The title page, then the table of contents. Returns the cells that take
// the page numbers once the document is laid out.
QList<QTextTableCell> writeFrontMatter(QTextCursor& cursor, const QList<Heading>& headings, const QString& version)
{
    // The title a third down the page; the first block's top margin would
    // be dropped, an empty line's height is not.
    QTextBlockFormat space;
    space.setLineHeight(pointsToDots(200), QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(space);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat big;
    big.setFontPointSize(36);
    big.setFontWeight(QFont::Bold);
    big.setForeground(kGreen);
    cursor.insertBlock(centred, big);
    cursor.insertText(QStringLiteral("Trassomat"), big);

    QTextBlockFormat near = centred;
    near.setTopMargin(pointsToDots(14));
    QTextCharFormat medium;
    medium.setFontPointSize(18);
    cursor.insertBlock(near, medium);
    cursor.insertText(QStringLiteral("Handbuch"), medium);
    QTextCharFormat small;
    small.setFontPointSize(12);
    cursor.insertBlock(near, small);
    cursor.insertText(QStringLiteral("Werkzeuge für den Anlagenbau im Eisenbahn-Simulator EEP"), small);
    if (!version.isEmpty()) {
        cursor.insertBlock(near, small);
        cursor.insertText(QStringLiteral("Version %1").arg(version), small);
    }

    QTextBlockFormat contentsHead;
    contentsHead.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    contentsHead.setBottomMargin(pointsToDots(14));
    QTextCharFormat headFormat;
    headFormat.setFontPointSize(20);
    headFormat.setFontWeight(QFont::Bold);
    headFormat.setForeground(kGreen);
    cursor.insertBlock(contentsHead, headFormat);
    cursor.insertText(QStringLiteral("Inhalt"), headFormat);

    QTextTableFormat tableFormat;
    tableFormat.setBorder(0);
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tableFormat.setCellPadding(pointsToDots(1.5));
    tableFormat.setCellSpacing(0);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tableFormat.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    QTextCharFormat plain;
    plain.setFontPointSize(kBodyPoints);
    cursor.insertBlock(QTextBlockFormat(), plain);
    QTextTable* table = cursor.insertTable(int(headings.size()), 2, tableFormat);
    QList<QTextTableCell> pageCells;
    for (int row = 0; row < headings.size(); ++row) {
        const Heading& heading = headings[row];
        const bool chapter = heading.level == 1;
        QTextCharFormat entry = plain;
        entry.setFontWeight(chapter ? QFont::Bold : QFont::Normal);
        QTextBlockFormat line;
        line.setLeftMargin(chapter ? 0 : pointsToDots(14));
        line.setTopMargin(chapter && row > 0 ? pointsToDots(6) : 0);
        QTextCursor title = table->cellAt(row, 0).firstCursorPosition();
        title.setBlockFormat(line);
        title.insertText(heading.text, entry);
        QTextBlockFormat right = line;
        right.setLeftMargin(0);
        right.setAlignment(Qt::AlignRight);
        QTextCursor page = table->cellAt(row, 1).firstCursorPosition();
        page.setBlockFormat(right);
        page.setBlockCharFormat(entry);
        pageCells << table->cellAt(row, 1);
    }
    cursor.movePosition(QTextCursor::End);
    return pageCells;
}

}  // namespace

int main(int argc, char* argv[])
{
    // A build tool: it draws into a PDF and never needs a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Options options = readOptions(app.arguments());

    QPdfWriter writer(options.output);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(22, 18, 22, 14),
                                     QPageLayout::Millimeter));
    writer.setTitle(kTitle);
    writer.setCreator(QStringLiteral("Trassomat make-manual"));

    const QRectF paintPoints = writer.pageLayout().paintRect(QPageLayout::Point);
    const double footer = pointsToDots(kFooterMillimetres / 25.4 * 72);
    // Whole pixels: the layout breaks pages in a fixed-point unit that would
    // drift from a fractional page height.
    const QSizeF textPage(std::floor(pointsToDots(paintPoints.width())),
                          std::floor(pointsToDots(paintPoints.height()) - footer));

    QFont body(QStringLiteral("Liberation Sans"));
    body.setPointSizeF(kBodyPoints);

    QTextDocument chapters;
    chapters.setDefaultFont(body);
    chapters.setMarkdown(joinChapters(options.chapters));
    QHash<QUrl, QImage> pictures;
    placePictures(chapters, textPage.width(), pictures);
    styleTables(chapters);
    styleCode(chapters);
    const QList<Heading> headings = styleHeadings(chapters);

    QTextDocument document;
    document.setDefaultFont(body);
    document.setDocumentMargin(0);
    document.setPageSize(textPage);
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        document.addResource(QTextDocument::ImageResource, it.key(), it.value());
    QTextCursor cursor(&document);
    const QList<QTextTableCell> pageCells = writeFrontMatter(cursor, headings, options.version);
    cursor.insertBlock();
    const int chaptersStart = cursor.position();
    cursor.insertFragment(QTextDocumentFragment(&chapters));
    // The first block of a fragment takes the format of the block it is put
    // in; the chapter heading gets its own back.
    QTextCursor first(&document);
    first.setPosition(chaptersStart);
    first.setBlockFormat(chapters.firstBlock().blockFormat());

    // The layout is made lazily, block by block as they are asked for; an edit
    // (the page numbers below) would leave blocks that were never reached
    // without lines. Laid out to the end first, they all have theirs.
    document.pageCount();
    // Every chapter starts a page, so writing the numbers in moves nothing.
    QList<int> headingPages;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level >= 1 && level <= 2) {
            // A block moved to a new page keeps the room it skipped above its
            // first line; the line tells the page.
            const QRectF box = document.documentLayout()->blockBoundingRect(block);
            const double top = box.top() + block.layout()->lineAt(0).y();
            headingPages << int(top / textPage.height()) + 1;
        }
    }
    if (headingPages.size() != pageCells.size())
        fail(QStringLiteral("found %1 headings for %2 lines of contents")
                 .arg(headingPages.size())
                 .arg(pageCells.size()));
    for (int i = 0; i < pageCells.size(); ++i) {
        QTextCursor cell = pageCells[i].firstCursorPosition();
        cell.insertText(QString::number(headingPages[i]));
    }

    const int pages = document.pageCount();
    QPainter painter(&writer);
    painter.scale(kResolution / kLayoutDpi, kResolution / kLayoutDpi);
    // The painter is scaled to layout pixels, so the footer's size is given in those.
    QFont footerFont = body;
    footerFont.setPixelSize(qRound(pointsToDots(8.5)));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        const QRectF view(0, page * textPage.height(), textPage.width(), textPage.height());
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        if (page > 0) {
            painter.setFont(footerFont);
            painter.setPen(QColor(0x55, 0x55, 0x55));
            const QRectF foot(0, textPage.height(), textPage.width(), footer);
            painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, kTitle);
            painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom, QString::number(page + 1));
        }
    }
    if (!painter.end())
        fail(QStringLiteral("cannot write %1").arg(options.output));
    std::printf("make-manual: %s, %d pages, %d pictures\n", qPrintable(QDir::toNativeSeparators(options.output)), pages,
                int(pictures.size()));
    return 0;
}
