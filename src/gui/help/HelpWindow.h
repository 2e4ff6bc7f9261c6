#pragma once

#include <QString>

class QWidget;

namespace ductora {

// The help window: keys, readings, formats, where the settings live and the command lines,
// with a button for the About box. One window at a time: asked again, the open one comes to
// the front. It does not block the console. settingsFile is where this copy keeps its settings.
QWidget* showHelpWindow(QWidget* parent, const QString& settingsFile);

// The About box: the version and the libraries with their licences.
void showAboutBox(QWidget* parent);

} // namespace ductora
