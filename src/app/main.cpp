// The Trassomat window program.

#include "app/AppIcon.h"
#include "app/GuiCommandLine.h"
#include "app/MainWindow.h"
#include "app/ModelPreviewStart.h"
#include "app/SafeApplication.h"
#include "app/SingleInstanceGui.h"
#include "app/Translations.h"
#include "eep/Automation.h"
#include "platform/SystemEnvironment.h"
#include "shell/AppState.h"
#include "shell/Uninstall.h"
#include "shell/ui/UserDialogsGui.h"
#include "support/DesktopSession.h"
#include "support/SettingsStore.h"

#include <QApplication>
#include <QFontDatabase>
#include <cstdio>

namespace {

// "--resbase DIR" points the program at a copied EEP resource folder.
QString resbaseOption(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--resbase"));
    if (at >= 0 && at + 1 < arguments.size())
        return arguments[at + 1];
    return QString();
}

// The window is laid out for the narrow 8-point dialog font of Windows; on
// other systems a metric-compatible sans serif keeps every caption in its box.
void useDialogFont()
{
    QFont font = QApplication::font();
#ifndef Q_OS_WIN
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
        font.setFamily(QStringLiteral("Liberation Sans"));
#endif
    font.setPointSize(8);
    QApplication::setFont(font);
}

}  // namespace

int main(int argc, char* argv[])
{
    SystemEnvironment::prepareProcess();
    // Help and version are answered before the application connects to a
    // display, so that they work in a terminal without one.
    QStringList line;
    for (int i = 1; i < argc; ++i)
        line << QString::fromLocal8Bit(argv[i]);
    switch (GuiCommandLine::request(line)) {
        case GuiCommandLine::Request::Help:
            std::fputs(GuiCommandLine::help().toLocal8Bit().constData(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case GuiCommandLine::Request::Version:
            std::fputs(GuiCommandLine::version().toLocal8Bit().constData(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case GuiCommandLine::Request::Run:
            break;
    }
    // Also refused before a display is needed.
    const GuiCommandLine::VersionChoice versionChoice = GuiCommandLine::versionChoice(line);
    if (!versionChoice.error.isEmpty()) {
        std::fprintf(stderr, "Trassomat: %s (trassomat --help lists the options)\n", qPrintable(versionChoice.error));
        return 2;
    }

    SafeApplication app(argc, argv);
    QApplication::setOrganizationName(SettingsStore::organisationName());
    QApplication::setApplicationName(SettingsStore::applicationName());
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop matches the window to trassomat.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("trassomat"));
    QApplication::setWindowIcon(AppIcon::icon());
    useDialogFont();
    if (!installGermanTranslations(app))
        std::fprintf(stderr, "Trassomat: Qt's German translations are not installed; standard dialogs speak English\n");

    const QStringList arguments = app.arguments().mid(1);
    if (arguments.endsWith(QStringLiteral("--resbase"))) {
        std::fprintf(stderr, "Trassomat: --resbase needs a folder: trassomat --resbase DIR\n");
        return 2;
    }
    for (const QString& unknown : GuiCommandLine::unknownArguments(arguments))
        std::fprintf(stderr, "Trassomat: ignoring the argument '%s' (trassomat --help lists the options)\n",
                     qPrintable(unknown));
    SettingsStore settings;

    bool previewWithoutModel = false;
    const QString previewModel = ModelPreviewStart::modelOption(arguments, previewWithoutModel);
    if (previewWithoutModel) {
        std::fprintf(stderr, "Trassomat: --preview needs a model file: trassomat --preview MODEL.gsb\n");
        return 2;
    }
    if (!previewModel.isEmpty())
        return ModelPreviewStart::run(settings, resbaseOption(arguments), previewModel);

    SingleInstanceGui instance(settings.location());
    if (!instance.becomePrimary())
        return 0;

    SystemEnvironment::Options options;
    options.resbase = resbaseOption(arguments);
    const SystemEnvironment::Environment environment = SystemEnvironment::resolve(settings, options);
    for (const QString& warning : environment.warnings)
        std::fprintf(stderr, "Trassomat: %s\n", qPrintable(warning));
    const std::unique_ptr<Automation> automation = SystemEnvironment::openAutomation();
    const std::unique_ptr<DesktopSession> desktop = SystemEnvironment::openDesktopSession();

    UserDialogsGui dialogs;
    AppState state{settings, dialogs, *environment.registry};
    state.commonAppData = environment.commonAppData;
    state.desktop = desktop.get();
    state.readResourceFolder = SystemEnvironment::resourceFolderReader(options);

    SteadyClock clock;
    Form1 window(state, clock, automation.get());
    dialogs.setOwner(&window);

    // From here on a later start is answered: during the "uninstall" question
    // by bringing the question to the front, then by bringing the window.
    QObject::connect(&instance, &SingleInstanceGui::activationRequested, &window, [&window] {
        if (window.isVisible()) {
            window.bringToFront();
        } else if (QWidget* question = QApplication::activeModalWidget()) {
            question->raise();
            question->activateWindow();
            std::fprintf(stderr, "Trassomat: a second start brought the open question to the front\n");
        }
    });

    if (Uninstall::isUninstallCommand(arguments)) {
        Uninstall::run(dialogs, settings, state.commonAppData);
        return 0;
    }

    window.show();
    state.randomSeed = timeOfDaySeed();
    state.respfad = environment.respfad;
    window.setVersionFromCommandLine(versionChoice.entry);
    window.restoreSettings();
    if (state.eepVersion.version == 0)
        std::fprintf(stderr,
                     "Trassomat: the EEP version is unknown (none in the registry): choose it under "
                     "\"EEP-Version\" or start with --eep N\n");

    QObject::connect(&window, &Form1::quitRequested, &app, [&state] {
        // A running job sits in a nested event loop: it stops after its current
        // unit, and the program ends once it has returned.
        state.cancelRequested = true;
        QApplication::quit();
    });
    return app.exec();
}
