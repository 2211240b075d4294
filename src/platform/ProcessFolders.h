#pragma once
#include <QString>

// Private folders of one run of the program in the temporary folder:
// "<prefix><pid>-XXXXXX", named after the program's process so that a folder
// left behind by a program that was killed (and never removed its folder)
// can be told from one in use.

// The QTemporaryDir template of this process's folder under `parent`.
QString ProcessFolderTemplate(const QString& parent, const QString& prefix);

// Removes the folders `prefix`... under `parent` that belong to this user and
// whose process has ended; a folder of a running process, of another user,
// or without a process number in its name is left alone.
void RemoveLeftProcessFolders(const QString& parent, const QString& prefix);
