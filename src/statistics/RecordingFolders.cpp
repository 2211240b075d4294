/*
 * Applies the shared process-folder helpers to the recording folders under one prefix, so the
 * folders created and removed match.
 */
#include "statistics/RecordingFolders.h"

#include "platform/ProcessFolders.h"

namespace {

const QString kPrefix = QStringLiteral("loquena-nagrania-");

} // namespace

QString RecordingFolderTemplate(const QString& parent)
{
    return ProcessFolderTemplate(parent, kPrefix);
}

void RemoveLeftRecordingFolders(const QString& parent)
{
    RemoveLeftProcessFolders(parent, kPrefix);
}
