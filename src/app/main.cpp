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
#include <QFileInfo>
#include <QFontDatabase>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Help, version and a refused line are answered before the application
// connects to a display, so that they work in a terminal without one.
std::optional<int> answerWithoutDisplay(const GuiCommandLine::Line& line)
{
    const auto print = [](const QString& text) {
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    };
    switch (line.request) {
        case GuiCommandLine::Request::Help:
            return print(GuiCommandLine::help());
        case GuiCommandLine::Request::Version:
            return print(GuiCommandLine::version());
        case GuiCommandLine::Request::Run:
            break;
    }
    if (!line.usageError.isEmpty()) {
        std::fprintf(stderr, "Trassomat: %s\n", qPrintable(line.usageError));
        return 2;
    }
    return std::nullopt;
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

void prepareApplication(SafeApplication& app)
{
    QApplication::setOrganizationName(SettingsStore::organisationName());
    QApplication::setApplicationName(SettingsStore::applicationName());
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop matches the window to trassomat.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("trassomat"));
    QApplication::setWindowIcon(AppIcon::icon());
    useDialogFont();
    if (!installGermanTranslations(app))
        std::fprintf(stderr, "Trassomat: Qt's German translations are not installed; standard dialogs speak English\n");
}

// From the start of the window on a later start is answered: during the
// "uninstall" question by bringing the question to the front, then by
// bringing the window.
void answerLaterStarts(SingleInstanceGui& instance, Form1& window)
{
    QObject::connect(&instance, &SingleInstanceGui::openRequested, &window, [&window](const QString& path) {
        if (window.isVisible() && window.isEnabled()) {
            std::fprintf(stderr, "Trassomat: a second start asked to open %s\n", qPrintable(path));
            window.openFile(path);
        }
    });
    QObject::connect(&instance, &SingleInstanceGui::activationRequested, &window, [&window] {
        if (window.isVisible()) {
            window.bringToFront();
        } else if (QWidget* question = QApplication::activeModalWidget()) {
            question->raise();
            question->activateWindow();
            std::fprintf(stderr, "Trassomat: a second start brought the open question to the front\n");
        }
    });
}

// Only for bench/startup-bench.sh, never for users: with
// TRASSOMAT_BENCH_FIRST_EXPOSE set, the program prints the monotonic clock in
// nanoseconds when the main window is first shown on the screen and ends at
// once, without saving anything, so that the bench measures start-up to a
// mapped window against a bare Qt window (bench/BareWindow.cpp) that does the
// same. It gives up the single-instance lock first, as "Beenden" does, so
// that each start measured is the ordinary one, not one that clears the lock
// of a crashed run.
class FirstExposeExit : public QObject {
public:
    FirstExposeExit(SingleInstanceGui& instance, QObject* parent) : QObject(parent), m_instance(instance) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("first expose %lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            m_instance.release();
            std::_Exit(0);
        }
        return false;
    }

private:
    SingleInstanceGui& m_instance;
};

// The main window (or the uninstall question) until the program ends.
int runWindow(SafeApplication& app, SettingsStore& settings, const GuiCommandLine::Line& line)
{
    SingleInstanceGui instance(settings.location());
    const QString layout = line.layout.isEmpty() ? QString() : QFileInfo(line.layout).absoluteFilePath();
    if (!instance.becomePrimary(layout))
        return 0;

    SystemEnvironment::Options options;
    options.resbase = line.resbase;
    // A version given here is no reason to say that the registry lacks one.
    options.version = line.version;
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
    answerLaterStarts(instance, window);
    if (line.uninstall) {
        Uninstall::run(dialogs, settings, state.commonAppData);
        return 0;
    }

    window.show();
    if (qEnvironmentVariableIsSet("TRASSOMAT_BENCH_FIRST_EXPOSE") && window.windowHandle())
        window.windowHandle()->installEventFilter(new FirstExposeExit(instance, &window));
    state.randomSeed = timeOfDaySeed();
    state.respfad = environment.respfad;
    window.setVersionFromCommandLine(line.versionEntry);
    window.restoreSettings();
    if (!layout.isEmpty())
        window.openFile(layout);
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

}  // namespace

int main(int argc, char* argv[])
{
    SystemEnvironment::prepareProcess();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    GuiCommandLine::Line line = GuiCommandLine::read(arguments);
    if (const std::optional<int> answered = answerWithoutDisplay(line))
        return *answered;

    SafeApplication app(argc, argv);
    prepareApplication(app);
    line.leaveToQt(app.arguments().mid(1));
    for (const QString& unknown : line.unknown)
        std::fprintf(stderr, "Trassomat: ignoring the argument '%s' (trassomat --help lists the options)\n",
                     qPrintable(unknown));
    SettingsStore settings;
    if (!line.previewModel.isEmpty())
        return ModelPreviewStart::run(settings, line.resbase, line.previewModel);
    return runWindow(app, settings, line);
}
