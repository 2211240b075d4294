# The program's version, written only here: the project's version, the
# packages' names and the program's own --version and information window.
set(LOQUENA_VERSION 1.5.0)
# The day this version was released (the packages' change log and AppStream).
set(LOQUENA_RELEASE_DATE 2026-12-12)
