# The program's version, written only here: the project's version, the
# packages' names and the program's own --version and information window.
set(LOQUENA_VERSION 1.5.0)
