#!/usr/bin/env bash
# Makes the two Debian packages, in <build>/packages:
#   loquena_<version>_amd64.deb      the program, its launcher, menu entry,
#                                    icons, manual page and AppStream description
#   loquena-data_<version>_all.deb   the material
# It builds the program, runs the data build for the install (some minutes
# the first time; LOQUENA_DATA=<program folder> takes that folder's built
# Data/ instead) and packs both with CPack. BUILD_DIR as for scripts/build.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
BUILD_DIR="$build" bash "$root/scripts/build.sh" loquena-package-files
if [ -z "${LOQUENA_DATA:-}" ]; then
  echo "== the data build for the packages"
  cmake --build "$build" --target loquena-install-data
fi
rm -f "$build"/packages/*.deb
(cd "$build" && cpack --config CPackConfig.cmake)
ls "$build"/packages/*.deb
