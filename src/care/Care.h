#pragma once

class QWidget;

// What the menu does about the data's care when it opens and when the program ends.
namespace Care {

// The automatic backup when it is set for the first start of the day and none was taken today,
// then, for a folder holding cards, the reminder when the last backup is more than a week old.
void backupAtFirstStart(QWidget *parent);
// The automatic backup when it is set for the exit and none was taken today.
void backupAtExit(QWidget *parent);

} // namespace Care
