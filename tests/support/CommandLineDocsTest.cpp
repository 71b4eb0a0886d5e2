// The manual page and the shell completions made from a command line's
// declarations: the page renders without a warning and names every option,
// and the completion scripts, run by the shells themselves, offer what the
// declarations say.

#include "support/CommandLineDocs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// "prog [--resbase DIR] [--eep N] COMMAND": "draw MODEL.gsb [--size N]
// [--out DIR]" and "act ACTION [LAYOUT.anl3]".
class Declared {
public:
    // "program" keeps the addresses of the members "common", "draw" and "act", so it is usable
    // only while this object lives. A copied Declared would still point at the first object's
    // members; each test that needs one builds its own.
    Declared()
    {
        common.addValue(QStringLiteral("--resbase"), QStringLiteral("DIR"), QStringLiteral("the resource folder"));
        common.addValue(QStringLiteral("--eep"), QStringLiteral("N"), QStringLiteral("EEP's version"));
        common.completeWords(QStringLiteral("--eep"), {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
        common.addSwitch(QStringLiteral("--help"), QStringLiteral("this text"), QStringLiteral("-h"));
        draw.addPositional(QStringLiteral("MODEL.gsb"), QStringLiteral("the model"));
        draw.addNumber(QStringLiteral("--size"), QStringLiteral("N"), QStringLiteral("how large"), {{1, 9}},
                       QStringLiteral("3"));
        // In zsh's _arguments, brackets and colons delimit the parts of an option's description,
        // and a single quote ends the quoted word around it; the zsh test looks for each of them
        // escaped.
        draw.addValue(QStringLiteral("--out"), QStringLiteral("DIR"), QStringLiteral("where to [draw] it: a 'folder'"));
        act.addPositional(QStringLiteral("ACTION"), QStringLiteral("what to do"));
        act.completeWords(QStringLiteral("ACTION"), {QStringLiteral("list"), QStringLiteral("replace")});
        act.addOptionalPositional(QStringLiteral("LAYOUT.anl3"), QStringLiteral("the layout"));

        program.name = QStringLiteral("prog");
        program.version = QStringLiteral("1.2.3");
        program.summary = QStringLiteral("a program of two commands");
        program.synopsis = {QStringLiteral("[common options] COMMAND")};
        // roff takes a period at the start of a line for a request and a backslash for an escape,
        // so the page has to hold "\&.and acts" and "back\eslash" instead.
        program.description = {QStringLiteral("It draws.\n.and acts"), QStringLiteral("A back\\slash.")};
        program.options = &common;
        program.optionsTitle = QStringLiteral("COMMON OPTIONS");
        program.commands = {
            {QStringLiteral("act"), QStringLiteral("acts"), QString(), &act},
            {QStringLiteral("draw"), QStringLiteral("draws"), QStringLiteral("More on drawing."), &draw}};
        program.sections = {{QStringLiteral("EXIT STATUS"), {QStringLiteral("0 success")}}};
    }

    CliSyntax common;
    CliSyntax draw;
    CliSyntax act;
    CommandLineDocs::Program program;
};

// The QFile is closed, and its data flushed, when it goes out of scope, so a program started with
// the returned path reads the whole text. A failed open is reported but does not end the test.
QString write(const QTemporaryDir& folder, const QString& name, const QString& text)
{
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

Ran run(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Ran result;
    // Starting and finishing may take 30 seconds each. After a timeout the exit code stays -1, so
    // a check for 0 fails, and the QProcess destroyed on return kills a program that still runs.
    if (!process.waitForStarted(30000) || !process.waitForFinished(30000))
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

}  // namespace

TEST(CommandLineDocs, RoffTakesTextLiterally)
{
    // A period or quote gets "\&" in front only where it opens a line, since roff looks for
    // requests only there: the closing quote of 'quoted' stays bare, while ".two" after the line
    // break is guarded. The last row passes through unchanged, umlaut included.
    const struct {
        const char* text;
        const char* roff;
    } cases[] = {
        {"--resbase DIR", "\\-\\-resbase DIR"},
        {"C:\\EEP", "C:\\eEEP"},
        {".start", "\\&.start"},
        {"'quoted'", "\\&'quoted'"},
        {"one\n.two", "one\n\\&.two"},
        {"Blinklicht(32) für Gleise", "Blinklicht(32) für Gleise"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLineDocs::roffText(QString::fromUtf8(c.text)), QString::fromUtf8(c.roff)) << c.text;
}

TEST(CommandLineDocs, TheManualPageNamesEveryDeclarationAndRendersCleanly)
{
    const Declared declared;
    const QString page = CommandLineDocs::manPage(declared.program);
    EXPECT_TRUE(page.contains(QStringLiteral(".TH PROG 1 \"\" \"prog 1.2.3\"")));
    for (const char* part :
         {"\\fB\\-\\-resbase\\fR \\fIDIR\\fR", "\\fB\\-h\\fR, \\fB\\-\\-help\\fR",
          "\\fB\\-\\-size\\fR \\fIN\\fR\nhow large (1 to 9, default 3)", "\\fIMODEL.gsb\\fR", ".SS act", ".SS draw",
          "More on drawing.", ".SH COMMON OPTIONS", ".SH EXIT STATUS", "\\&.and acts", "back\\eslash"})
        EXPECT_TRUE(page.contains(QLatin1String(part))) << part << "\n" << qPrintable(page);

    // The search for groff comes after the text checks, so a machine without it still runs those.
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    if (groff.isEmpty())
        GTEST_SKIP() << "no groff to render the page";
    QTemporaryDir folder;
    // Plain text, without the overstrikes of bold and underlined words.
    const Ran rendered = run(groff, {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"),
                                     QStringLiteral("-P-cbou"), write(folder, QStringLiteral("prog.1"), page)});
    EXPECT_EQ(rendered.exitCode, 0);
    // -ww switches on groff's warnings, which go to stderr, so anything it complains about shows
    // up as text here.
    EXPECT_EQ(rendered.err, QString());
    // What a reader sees, option names whole.
    for (const char* shown : {"--resbase", "MODEL.gsb", "how large (1 to 9, default 3)", "where to [draw] it"})
        EXPECT_TRUE(rendered.out.contains(QLatin1String(shown))) << shown;
}

// The bash script, sourced by bash and asked as bash asks it when TAB is pressed.
TEST(CommandLineDocs, BashCompletesCommandsOptionsAndValues)
{
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty())
        GTEST_SKIP() << "no bash";
    const Declared declared;
    QTemporaryDir folder;
    const QString script =
        write(folder, QStringLiteral("prog.bash"), CommandLineDocs::bashCompletion(declared.program));
    // "HOUSE2.GSB" has to be offered for MODEL.gsb in spite of its capitals, and "notes.txt" for
    // nothing. An empty file is enough, as only names are completed.
    for (const char* name : {"house.gsb", "HOUSE2.GSB", "notes.txt", "map.anl3"})
        write(folder, QString::fromLatin1(name), QString());
    QDir(folder.path()).mkdir(QStringLiteral("sub"));

    const struct {
        // The typed prefix is matched with regard to case, the extension without: "h" finds
        // "house.gsb" but not "HOUSE2.GSB". After a command its own options and the common ones
        // are offered together.
        QStringList words;  // the last one is completed
        QStringList offered;
    } cases[] = {
        {{"prog", ""}, {"act", "draw"}},
        {{"prog", "d"}, {"draw"}},
        {{"prog", "draw", ""}, {"HOUSE2.GSB", "house.gsb", "prog.bash", "sub"}},
        {{"prog", "draw", "h"}, {"house.gsb"}},
        {{"prog", "draw", "--"}, {"--eep", "--help", "--out", "--resbase", "--size"}},
        {{"prog", "-"}, {"--eep", "--help", "--resbase", "-h"}},
        {{"prog", "--eep", ""}, {"4", "5", "6"}},
        // bash splits "--eep=5" at "=".
        {{"prog", "draw", "--eep", "="}, {"4", "5", "6"}},
        {{"prog", "draw", "--eep", "=", "5"}, {"5"}},
        {{"prog", "draw", "--out", ""}, {"sub"}},
        // Values of options are no arguments.
        {{"prog", "--resbase", "sub", "draw", "--size", "3", "h"}, {"house.gsb"}},
        {{"prog", "--eep", "=", "6", "act", ""}, {"list", "replace"}},
        {{"prog", "act", "replace", ""}, {"map.anl3", "prog.bash", "sub"}},
        {{"prog", "draw", "house.gsb", ""}, {}},
        {{"prog", "draw", "--size", ""}, {}},
        // After "--" nothing is an option.
        {{"prog", "draw", "--", "-"}, {}},
    };
    for (const auto& c : cases) {
        QStringList quoted;
        // Quoting keeps an empty last word as an element of the array; bare, it would vanish and
        // COMP_CWORD would point past the end.
        for (const QString& word : c.words)
            quoted.append(QLatin1Char('\'') + word + QLatin1Char('\''));
        // For "prog draw h" this sets COMP_WORDS=('prog' 'draw' 'h') and COMP_CWORD=2, the index
        // of the last word, then calls _prog, which leaves its offers in COMPREPLY. The first
        // arg() fills %1 and %2 together, the second %3.
        const QString call = QStringLiteral(
                                 "source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _prog; "
                                 "printf '%s\\n' \"${COMPREPLY[@]}\"")
                                 .arg(script, quoted.join(QLatin1Char(' ')))
                                 .arg(c.words.size() - 1);
        const Ran completed = run(bash, {QStringLiteral("-c"), call}, folder.path());
        EXPECT_EQ(completed.err, QString()) << qPrintable(c.words.join(' '));
        // With no offers printf still prints one empty line, which SkipEmptyParts drops, so the
        // list equals {}.
        QStringList offered = completed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The script lies in the folder being completed, so its own name is struck from both
        // lists.
        offered.removeAll(QStringLiteral("prog.bash"));
        // Only the offers are sorted, by code unit, so a row of the table has to list "HOUSE2.GSB"
        // before "house.gsb" and "--size" before "-h".
        std::sort(offered.begin(), offered.end());
        QStringList expected = c.offered;
        expected.removeAll(QStringLiteral("prog.bash"));
        EXPECT_EQ(offered, expected) << qPrintable(c.words.join(' '));
    }
}

// The zsh script is read by zsh itself: a script it cannot parse would
// break every completion of the shell that loads it.
TEST(CommandLineDocs, TheZshCompletionIsAZshFunction)
{
    const Declared declared;
    const QString text = CommandLineDocs::zshCompletion(declared.program);
    EXPECT_TRUE(text.startsWith(QStringLiteral("#compdef prog\n")));
    // "'\''" closes the quoted word, adds a quote and opens the word again. "1:" marks a required
    // argument and "2::" an optional one, "(#i)" ignores the case of the extension, and "(-h
    // --help)" stops the offer of one spelling once the other is given.
    for (const char* how : {"'--resbase=[the resource folder]:DIR:_files -/'", "'--eep=[EEP'\\''s version]:N:(4 5 6)'",
                            "'(-h --help)'{-h,--help}'[this text]'", "'1:MODEL.gsb:_files -g \"*.(#i)gsb\"'",
                            "'--out=[where to \\[draw\\] it\\: a '\\''folder'\\'']:DIR:_files -/'",
                            "'1:ACTION:(list replace)'", "'2::LAYOUT.anl3:_files -g \"*.(#i)anl3\"'", "'draw:draws'"})
        EXPECT_TRUE(text.contains(QLatin1String(how))) << how << "\n" << qPrintable(text);
    const QString zsh = QStandardPaths::findExecutable(QStringLiteral("zsh"));
    if (zsh.isEmpty())
        GTEST_SKIP() << "no zsh";
    QTemporaryDir folder;
    // -n makes zsh parse the file without running it, so the completion system need not be loaded.
    const Ran parsed = run(zsh, {QStringLiteral("-n"), write(folder, QStringLiteral("_prog"), text)});
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_EQ(parsed.err, QString());
}
