#pragma once

#include <QString>

class MainWindow;
class Rotator;

// --open PATH with the window: once the window has filled its port list at
// start, the path is selected there and "Select port" pressed, as the
// operator would (the choice is remembered, the keys go to the heading
// entry). A path the list does not hold is opened all the same; a failure
// shows the usual box either way.
void openAtStart(MainWindow *window, Rotator *session, const QString &path);
