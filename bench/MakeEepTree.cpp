// make-eep-tree OUT --models N [--seed S] [--broken-rate R] [--awkward-names] [--hostile-texts]: writes a
// deterministic synthetic EEP resource folder and prints what it wrote.

#include "EepTreeGenerator.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Returns the exit status 2, so that main can end with `return usage(...)`. A command line that is
// refused thus gives 2, a failed generation 1, and success or --help 0.
int usage(QTextStream& err, const QString& problem)
{
    err << "make-eep-tree: " << problem << "\n"
        << "usage: make-eep-tree OUT --models N [--seed S] [--broken-rate R] [--awkward-names] [--hostile-texts]\n";
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments().mid(1);
    QString root;
    EepTreeGenerator::Options options;
    // Kept apart from options.models because 0 is an accepted count: the number alone could not
    // show whether --models was given.
    bool haveModels = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            out << "usage: make-eep-tree OUT --models N [--seed S] [--broken-rate R] [--awkward-names] "
                   "[--hostile-texts]\n";
            return 0;
        }
        // The two switches without a value must be matched before the general "--" branch, which
        // would take the argument after them as their value.
        if (argument == QLatin1String("--awkward-names")) {
            options.awkwardNames = true;
            continue;
        }
        if (argument == QLatin1String("--hostile-texts")) {
            options.hostileTexts = true;
            continue;
        }
        if (argument.startsWith(QLatin1String("--"))) {
            if (i + 1 >= arguments.size())
                return usage(err, QStringLiteral("%1 needs a value").arg(argument));
            // Steps i past the value, so the loop does not see it again: in `OUT --models 5`, i
            // goes from 1 to 2 here and the loop goes on at 3.
            const QString value = arguments[++i];
            bool ok = false;
            if (argument == QLatin1String("--models")) {
                options.models = value.toInt(&ok);
                ok = ok && options.models >= 0;
                haveModels = true;
            } else if (argument == QLatin1String("--seed")) {
                options.seed = value.toULongLong(&ok);
            } else if (argument == QLatin1String("--broken-rate")) {
                options.brokenRate = value.toDouble(&ok);
                ok = ok && options.brokenRate >= 0.0 && options.brokenRate <= 1.0;
            } else {
                return usage(err, QStringLiteral("unknown option %1").arg(argument));
            }
            // Shared by the three options with a value; a refused number is already in options,
            // but the return keeps it from the generator.
            if (!ok)
                return usage(err, QStringLiteral("invalid value '%1' for %2").arg(value, argument));
        } else if (root.isEmpty()) {
            root = argument;
        } else {
            return usage(err, QStringLiteral("unexpected argument '%1'").arg(argument));
        }
    }
    // Checked only after the loop, so the folder and the options may come in any order.
    if (root.isEmpty())
        return usage(err, QStringLiteral("no output folder given"));
    if (!haveModels)
        return usage(err, QStringLiteral("--models is required"));

    EepTreeGenerator::Summary summary;
    QString error;
    if (!EepTreeGenerator::generate(root, options, summary, &error)) {
        err << "make-eep-tree: " << error << "\n";
        return 1;
    }
    out << summary.text();
    return 0;
}
