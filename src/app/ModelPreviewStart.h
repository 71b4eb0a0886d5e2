#pragma once

#include <QString>

class SettingsStore;

// "trassomat --preview MODEL.gsb": the model preview window alone, without
// the main window and beside a running Trassomat, for model builders who
// want to look at the model they are working on.
namespace ModelPreviewStart {

// Shows the window with the model and runs until it is closed; returns the
// exit code. The meshes are looked up below `resbase` when given, else below
// the resource folder the model lies in, else EEP's. A model that cannot be
// read or lacks a mesh opens no window: the reasons go to standard error and
// the exit code is 1.
int run(SettingsStore& settings, const QString& resbase, const QString& model);

}  // namespace ModelPreviewStart
