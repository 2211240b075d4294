/*
 * Names per-run temporary folders after the process number and later removes those whose process
 * has ended. A leftover folder is removed only when its name is the prefix, digits, a dash and six
 * word characters, it belongs to the current user, and a signal-0 probe of that number finds no
 * such process.
 */
#include "platform/ProcessFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// A number of zero or below is never taken as ended, since kill would address process groups then.
bool ProcessEnded(qint64 pid)
{
    // EPERM: running, under another user.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

QString ProcessFolderTemplate(const QString& parent, const QString& prefix)
{
    // For parent /tmp, prefix "rec-" and pid 4321 this gives /tmp/rec-4321-XXXXXX.
    return QStringLiteral("%1/%2%3-XXXXXX")
        .arg(parent, prefix)
        .arg(QCoreApplication::applicationPid());
}

void RemoveLeftProcessFolders(const QString& parent, const QString& prefix)
{
    const QRegularExpression name(
        QStringLiteral("^%1(\\d+)-\\w{6}$").arg(QRegularExpression::escape(prefix)));
    const QFileInfoList folders = QDir(parent).entryInfoList(
        {prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::System);
    for (const QFileInfo& folder : folders) {
        const QRegularExpressionMatch match = name.match(folder.fileName());
        if (!match.hasMatch() || folder.ownerId() != ::getuid())
            continue;
        if (ProcessEnded(match.captured(1).toLongLong()))
            QDir(folder.filePath()).removeRecursively();
    }
}
