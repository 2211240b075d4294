#pragma once
#include <QString>

// The program's version, as the build names it ("1.5.0"): shown by --version
// and in the packages' names.
QString ProgramVersion();
// Its first two numbers ("1.5"), as the information window shows it.
QString ProgramShortVersion();
