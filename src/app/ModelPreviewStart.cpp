/*
 * Settles on one resource folder, tests the model's meshes against it, and builds the window only
 * once that test has passed. The folder then goes into the AppState as well, so the window gets
 * the one that was checked. The dialogs and the state are locals of run and live until the event
 * loop returns.
 */
#include "app/ModelPreviewStart.h"

#include "modeldb/ui/Form_Modellvorschau.h"
#include "platform/SystemEnvironment.h"
#include "preview/ModelMeshCheck.h"
#include "preview/ui/ModelPreviewWidget.h"
#include "shell/AppState.h"
#include "shell/ui/EnterClicksButtonGui.h"
#include "shell/ui/UserDialogsGui.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace ModelPreviewStart {

int run(SettingsStore& settings, const QString& resbase, const QString& model)
{
    SystemEnvironment::Options options;
    options.resbase = resbase;
    const SystemEnvironment::Environment environment = SystemEnvironment::resolve(settings, options);
    const QString path = QDir::fromNativeSeparators(model);
    // With `resbase` given this stays empty on purpose, so the fallback below takes the folder
    // resolved from the options instead of the one around the model.
    QString folder = resbase.isEmpty() ? ModelMeshCheck::resourceFolderOf(path) : QString();
    if (folder.isEmpty())
        folder = environment.respfad;

    const ModelMeshCheck::Result check = ModelMeshCheck::check(path, folder);
    // Kept in a named variable because each message below uses its constData() pointer.
    const QByteArray shown = QDir::toNativeSeparators(model).toLocal8Bit();
    if (!check.modelRead) {
        std::fprintf(stderr, "Trassomat: %s: cannot read the model: %s\n", shown.constData(),
                     qPrintable(check.modelError));
        return 1;
    }
    if (!check.usable()) {
        for (const QString& problem : check.problems)
            std::fprintf(stderr, "Trassomat: %s: %s\n", shown.constData(), qPrintable(problem));
        return 1;
    }

    enterClicksFocusedButtons(QCoreApplication::instance());
    UserDialogsGui dialogs;
    AppState state{settings, dialogs, *environment.registry};
    state.commonAppData = environment.commonAppData;
    state.respfad = folder;
    Form_Modellvorschau* window = Form_Modellvorschau::open(state);
    window->Zeigen(path);
    // What the picture lacks (a mesh that exists but cannot be read), as the window says it.
    for (const QString& problem : window->preview()->preview().problems())
        std::fprintf(stderr, "Trassomat: %s: %s\n", shown.constData(), qPrintable(problem));
    // Destruction of the window ends the loop, not its closing as such: prepareApplication in
    // main.cpp switches off quitting on the last closed window, so without this connection the
    // process would run on unseen.
    QObject::connect(window, &QObject::destroyed, qApp, &QApplication::quit);
    return QApplication::exec();
}

}  // namespace ModelPreviewStart
