// trassomat-cli preview MODEL.gsb OUT: one picture of a model, rendered as the
// model preview window and the catalogue render it.

#include "CliCommand.h"
#include "catalogue/CataloguePictures.h"
#include "preview/ModelFiles.h"
#include "preview/ModelMeshCheck.h"
#include "preview/ModelPreview.h"
#include "preview/PictureFile.h"
#include "support/EepPath.h"
#include "support/FileBytes.h"
#include "support/NumberText.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace {

const QString kSize = QStringLiteral("--size");
const QString kRotation = QStringLiteral("--rotation");
const QString kTilt = QStringLiteral("--tilt");
const QString kZoom = QStringLiteral("--zoom");
const QString kQuality = QStringLiteral("--quality");
// Bounds the memory of a picture: at four bytes per pixel, 8192 x 8192 pixels already take 256
// MiB.
constexpr int kLargestSide = 8192;

// The catalogue's capture size and its first picture's view.
const QSize kDefaultSize(CataloguePictures::kWidth, CataloguePictures::kHeight);
constexpr double kDefaultRotation = CataloguePictures::kFirstRotation;
constexpr double kDefaultTilt = CataloguePictures::kTilt;
constexpr double kDefaultZoom = CataloguePictures::kLeastZoom;

// "2.6" or "2,6"; std::nullopt for anything else, also for what is not finite.
std::optional<double> decimal(QString text)
{
    // Turns the first comma into a point, so "2,6" is read as 2.6 and "1,234" as 1.234, not as one
    // thousand two hundred and thirty-four. The text is then read in the C locale, which makes the
    // result independent of the user's settings.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    const std::optional<double> value = NumberText::readInLocale(text, QLocale::c());
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Reads "225x361" or "225X361" as width and height; std::nullopt for any other form and for a side
// outside 1 to kLargestSide.
std::optional<QSize> pictureSize(const QString& text)
{
    // At most nine digits per side keep toInt() from overflowing: 999999999 still fits in an int.
    // Such a value, like a side of 0, matches the pattern and is refused by the range test below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})[xX](\\d{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
        return std::nullopt;
    return QSize(width, height);
}

// Why `target` must not take the picture: it is the model's file, one of
// its meshes or its INI file, under whatever name or link. Empty when it
// is none of them.
QString modelsOwnFile(const QString& target, const QString& model, const QString& resourceFolder,
                      const QStringList& meshNames)
{
    // A target that does not exist yet cannot be one of the model's files, so nothing needs to be
    // compared.
    if (!QFileInfo::exists(target))
        return QString();
    if (FileBytes::sameFile(target, model))
        return QStringLiteral("it is the model file %1 itself").arg(QDir::toNativeSeparators(model));
    for (const QString& name : meshNames) {
        const QString mesh = ModelMeshCheck::meshFile(resourceFolder, name);
        if (FileBytes::sameFile(target, mesh))
            return QStringLiteral("it is the model's mesh %1").arg(QDir::toNativeSeparators(mesh));
    }
    // The INI file beside the model, as the catalogue and the signal list find it.
    const QFileInfo info(model);
    // Only the last suffix is replaced: Haus.v2.gsb leads to Haus.v2.ini. The lookup ignores case,
    // so that Haus.INI is recognised as well.
    const QString ini =
        EepPath::resolveCaseInsensitive(info.dir().filePath(info.completeBaseName() + QStringLiteral(".ini")));
    if (FileBytes::sameFile(target, ini))
        return QStringLiteral("it is the model's INI file %1").arg(QDir::toNativeSeparators(ini));
    return QString();
}

// run works in a fixed order: check the model and its meshes, settle where the picture goes, draw,
// encode in memory, and only then replace the target. Each step can end the command with exit code
// 1 while the target is still as it was.
class PreviewCommand : public CliCommand {
public:
    PreviewCommand()
    {
        CliSyntax& syntax = declare();
        syntax.addPositional(QStringLiteral("MODEL.gsb"), QStringLiteral("the model file"));
        syntax.addPositional(QStringLiteral("OUT"),
                             QStringLiteral("the picture to write: JPEG when it ends in .jpg or .jpeg, else PNG"));
        syntax.completeFiles(QStringLiteral("OUT"),
                             {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")});
        // The defaults named in these help texts are written out by hand, while run and draw take
        // theirs from the CataloguePictures constants above. Whoever changes one has to change the
        // other.
        syntax.addValue(kSize, QStringLiteral("WxH"),
                        QStringLiteral("size in pixels, each side 1 to %1").arg(kLargestSide),
                        QStringLiteral("225x361, the catalogue's pictures"));
        syntax.addValue(kRotation, QStringLiteral("R"), QStringLiteral("turn of the model in radians"),
                        QStringLiteral("2.6"));
        syntax.addValue(kTilt, QStringLiteral("T"),
                        QStringLiteral("tilt of the view in radians, 0 from straight above, 1.57 level"),
                        QStringLiteral("1.2"));
        syntax.addValue(kZoom, QStringLiteral("Z"),
                        QStringLiteral("larger shows the model bigger; 6 fits it to the picture"), QStringLiteral("2"));
        syntax.addNumber(kQuality, QStringLiteral("Q"),
                         QStringLiteral("JPEG quality as the catalogue's slider; above 100 counts as 100"),
                         CliOption::Range{0, 255}, QStringLiteral("100"));
    }
    QString name() const override { return QStringLiteral("preview"); }
    QString summary() const override
    {
        return QStringLiteral("render a picture of a model as the model preview and the catalogue show it");
    }
    QString details() const override
    {
        return QStringLiteral(
            "The meshes are looked up below the resource folder's \"Modelle\": the one of --resbase, else the "
            "folder above MODEL that holds \"Modelle\", else EEP's. As in the model preview window, every mesh "
            "the model names must exist (a \".mod2\" ending is cut once; a name that then ends in \"od2\" is "
            "refused); otherwise nothing is written and the exit code is 1. Numbers take a point or a comma. "
            "Meshes that cannot be read are reported as warnings; the picture shows what can be drawn.");
    }

    QString checkArguments(const CliArguments& arguments) const override
    {
        // Refusing an unreadable size here is what allows run to dereference the result of
        // pictureSize without testing it again.
        if (arguments.has(kSize) && !pictureSize(arguments.value(kSize)))
            return QStringLiteral("%1 must be WIDTHxHEIGHT with each side from 1 to %2, not '%3'")
                .arg(kSize)
                .arg(kLargestSide)
                .arg(arguments.value(kSize));
        // The same parser that draw uses later decides here, so a value that passes this loop is
        // also the value that gets drawn.
        for (const QString& option : {kRotation, kTilt, kZoom}) {
            if (arguments.has(option) && !decimal(arguments.value(option)))
                return QStringLiteral("%1 must be a number, not '%2'").arg(option, arguments.value(option));
        }
        return QString();
    }

    // EEP's resource folder is where the meshes are looked up when the model
    // names some and neither --resbase nor the model's place gives a folder.
    bool usesEepInstallation(const CliArguments& arguments) const override
    {
        const QString model = QDir::fromNativeSeparators(arguments.positional().first());
        if (arguments.has(QStringLiteral("--resbase")) || !ModelMeshCheck::resourceFolderOf(model).isEmpty())
            return false;
        // A model that cannot be read, or that names no mesh, asks for no installation. The
        // reading error is not lost: run meets it again in checkModel and reports it there.
        const Expected<QStringList> names = ModelFiles::readMeshNames(model);
        return names && !names->isEmpty();
    }

    int run(CliContext& context, const CliArguments& arguments) override
    {
        const QString model = QDir::fromNativeSeparators(arguments.positional()[0]);
        const QString out = arguments.positional()[1];
        // Three sources in order of precedence: --resbase, then the folder found above the model,
        // then EEP's. respfad is kept when --resbase is given, and also when the model's own place
        // yields nothing.
        QString folder = context.respfad;
        if (!arguments.has(QStringLiteral("--resbase"))) {
            const QString own = ModelMeshCheck::resourceFolderOf(model);
            if (!own.isEmpty())
                folder = own;
        }
        QStringList meshNames;
        // Also fills meshNames, which modelsOwnFile needs below to recognise a mesh as the target.
        if (!checkModel(context, arguments.positional()[0], folder, meshNames))
            return kExitFailed;
        // Refused before anything is drawn, so that a FIFO is not waited on
        // and no model file is overwritten by its own picture.
        QString target;
        Failure::Reason why;
        // The links are followed first, so that canReplace, the comparison with the model's files
        // and the final replace all concern the file at the end of the link. Whichever call fails
        // leaves its reason in `why`.
        if (!FileBytes::followLinks(out, target, why) || !FileBytes::canReplace(target, why))
            return cannotWrite(context, out, why.english);
        const QString own = modelsOwnFile(target, model, folder, meshNames);
        if (!own.isEmpty())
            return cannotWrite(context, out, own);

        // Dereferenced without a test, because checkArguments has refused every size that
        // pictureSize cannot read.
        const QSize size = arguments.has(kSize) ? *pictureSize(arguments.value(kSize)) : kDefaultSize;
        const QImage picture = draw(context, arguments, model, folder, size);
        const int quality = int(arguments.number(kQuality).value_or(100));
        // The name given says JPEG or PNG, also where a link leads to a file of another name.
        QByteArray bytes;
        // The picture is encoded completely in memory first; if that fails, replace is not called
        // and an existing target keeps its contents.
        if (!PictureFile::encode(picture, PictureFile::isJpeg(out), quality, bytes, why) ||
            !FileBytes::replace(target, bytes, why))
            return cannotWrite(context, out, why.english);
        context.out << "saved " << QDir::toNativeSeparators(out) << " (" << size.width() << " x " << size.height()
                    << ")\n";
        return kExitOk;
    }

private:
    // Whether the model and all its meshes can be read; what is wrong goes to standard error.
    static bool checkModel(CliContext& context, const QString& given, const QString& folder, QStringList& meshNames)
    {
        const QString shown = QDir::toNativeSeparators(given);
        // Looks for the meshes below the same folder that draw later hands to the preview, so the
        // check and the picture agree on which files are meant.
        const ModelMeshCheck::Result check = ModelMeshCheck::check(QDir::fromNativeSeparators(given), folder);
        if (!check.modelRead) {
            context.err << "trassomat-cli preview: " << shown << ": cannot read the model: " << check.modelError
                        << "\n";
            return false;
        }
        // Every problem is printed before the command gives up, so that several missing meshes
        // show in one run.
        for (const QString& problem : check.problems)
            context.err << "trassomat-cli preview: " << shown << ": " << problem << "\n";
        meshNames = check.meshNames;
        return check.problems.isEmpty();
    }

    // The folder, the model and the view are set before problems() is asked and the picture
    // rendered. What problems() returns here is only a warning; unlike the problems in checkModel
    // it does not stop the picture from being written.
    static QImage draw(CliContext& context, const CliArguments& arguments, const QString& model, const QString& folder,
                       QSize size)
    {
        ModelPreview preview;
        preview.setResourceFolder(folder);
        preview.setPreviewFile(model);
        preview.setPreviewRotation(valueOf(arguments, kRotation, kDefaultRotation));
        preview.setPreviewTilt(valueOf(arguments, kTilt, kDefaultTilt));
        preview.setPreviewZoom(valueOf(arguments, kZoom, kDefaultZoom));
        for (const QString& problem : preview.problems())
            context.err << "trassomat-cli preview: warning: " << problem << "\n";
        // A new QImage of a given size has undefined pixels, so render has to cover the whole
        // area. RGB32 has no transparency.
        QImage picture(size, QImage::Format_RGB32);
        preview.render(picture);
        return picture;
    }

    // Returns the exit code, so that run can report and leave in one statement.
    static int cannotWrite(CliContext& context, const QString& out, const QString& why)
    {
        context.err << "trassomat-cli preview: cannot write " << QDir::toNativeSeparators(out) << ": " << why << "\n";
        return kExitFailed;
    }

    // The fallback serves an option that was not given. One that was given has passed decimal() in
    // checkArguments already, so value_or only guards the dereference.
    static double valueOf(const CliArguments& arguments, const QString& option, double fallback)
    {
        return arguments.has(option) ? decimal(arguments.value(option)).value_or(fallback) : fallback;
    }
};

TRASSOMAT_CLI_COMMAND(PreviewCommand);

}  // namespace
