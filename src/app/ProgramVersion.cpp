/*
 * Gives the version string that the build defines (compilation fails without it) and a short form
 * cut to its first two dot-separated sections.
 */
#include "app/ProgramVersion.h"

#include <QStringList>

#ifndef LOQUENA_VERSION
#error "LOQUENA_VERSION comes from cmake/LoquenaVersion.cmake"
#endif

QString ProgramVersion()
{
    return QStringLiteral(LOQUENA_VERSION);
}

QString ProgramShortVersion()
{
    return ProgramVersion().section(QLatin1Char('.'), 0, 1);
}
