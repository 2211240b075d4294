#!/usr/bin/env bash
# The Debian packages, as a clinic's administrator meets them, on this machine
# itself. scripts/package.sh makes loquena_<version>_amd64.deb and
# loquena-data_<version>_all.deb; their version is the project's; lintian
# finds no error and no warning, the AppStream description and the menu entry
# validate, the manual page describes every option of --help. The program's
# package without the material's is refused. Then, with apt: the previous
# version (these packages under a lower version number) installed and started
# through the menu entry's command on a virtual screen, the user's work added
# (patients, recordings, own material, a setting), the upgrade to this version
# and a start that opens the old patient file, --help, --version and an
# unknown option of the installed program, a home where the program folder
# cannot be made, removal and purge: the user's work is there after each. At
# the end the machine's packages are as they were before, and none of the
# packages' files is left.
#
# Needs root or sudo without a password (apt installs the packages) and
# refuses to run where a loquena package is installed already. SMOKE_DATA=<program folder> packs that folder's
# built Data/ instead of running the install's own data build.
#
#   BUILD_DIR=build tests/system/package.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${BUILD_DIR:-$root/build}" && pwd)"
source "$root/tests/system/lib.sh"
fail() {
  echo "FAIL package: $*" >&2
  exit 1
}
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || fail "run as root or with sudo: apt installs the packages on this machine"
  SUDO=(sudo -n)
fi
need_files package "$build/loquena"
need_tools package lintian appstreamcli desktop-file-validate dpkg-deb apt-get man xvfb-run \
  xdotool sqlite3
installed_state() { dpkg-query -W -f '${db:Status-Status}' "$1" 2>/dev/null || true; }
for p in loquena loquena-data; do
  case "$(installed_state "$p")" in
  "" | not-installed) ;;
  *) fail "$p is installed on this machine already: the test would replace it" ;;
  esac
done

make_work_dir package
# The user who runs the program must reach its home in here.
chmod 755 "$work"
shots="$(shots_dir)"
home="$work/home"
folder="$home/.local/share/loquena"
mkdir -p "$home" "$work/home2" "$work/readonly"
as_installed_user "$home" "$work/home2"
chmod 555 "$work/readonly"
write_start_check

# --- The packages.
if [ -n "${SMOKE_DATA:-}" ] && [ -f "$SMOKE_DATA/Data/grwin.bc" ]; then
  export LOQUENA_DATA="$SMOKE_DATA"
else
  unset LOQUENA_DATA
  echo "package: the data build for the packages (a few minutes the first time)"
fi
BUILD_DIR="$build" bash "$root/scripts/package.sh" >"$work/package.log" 2>&1 ||
  { tail -30 "$work/package.log" >&2; fail "scripts/package.sh"; }
version="$(sed -n 's/^set(LOQUENA_VERSION \(.*\))$/\1/p' "$root/cmake/LoquenaVersion.cmake")"
[ -n "$version" ] || fail "no version in cmake/LoquenaVersion.cmake"
program_deb="$build/packages/loquena_${version}_amd64.deb"
data_deb="$build/packages/loquena-data_${version}_all.deb"
[ -f "$program_deb" ] && [ -f "$data_deb" ] || fail "no packages: $(ls "$build/packages")"
field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$program_deb" Version)" = "$version" ] && [ "$(field "$data_deb" Version)" = "$version" ] ||
  fail "the packages' versions are not $version"
[ "$(field "$data_deb" Architecture)" = all ] || fail "the material's package is not for every architecture"
depends="$(field "$program_deb" Depends)"
# The material of its own version, and the libraries dpkg-shlibdeps found.
for needed in "loquena-data (= $version)" libqt6widgets6 libsdl2-2.0-0 libpq5 libsqlite3-0 \
  libavcodec59 libespeak-ng1 fonts-liberation; do
  [[ "$depends" == *"$needed"* ]] || fail "the program's package does not depend on $needed: $depends"
done
[ "$("$build/loquena" --version)" = "Loquena $version" ] || fail "--version: $("$build/loquena" --version)"
echo "ok packages $version built: $(basename "$program_deb") $(basename "$data_deb")"

lint="$(lintian --fail-on error,warning "$program_deb" "$data_deb" 2>&1)" || {
  echo "$lint" >&2
  fail "lintian found errors or warnings"
}
echo "$lint" | sed 's/^/  lintian: /'
unpacked="$work/unpacked"
dpkg-deb -x "$program_deb" "$unpacked"
appstream="$(appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml 2>&1)" ||
  fail "appstreamcli validate: $appstream"
validation="$(desktop-file-validate "$unpacked/usr/share/applications/loquena.desktop" 2>&1)" &&
  [ -z "$validation" ] || fail "desktop-file-validate: $validation"
manual="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$unpacked/usr/share/man/man1/loquena.1.gz" 2>&1)"
for option in $("$build/loquena" --help | grep -o -- '--[a-z-]*' | sort -u); do
  [[ "$manual" == *"$option"* ]] || fail "the manual page does not describe $option"
done
echo "ok lintian, appstreamcli and desktop-file-validate are content; the manual page has every option"

# --- On this machine, with apt. The packages before, to put them back after.
packages_now() { dpkg-query -W -f '${binary:Package} ${Version} ${db:Status-Abbrev}\n' | sort; }
packages_now >"$work/packages-before"
apt_get() {
  echo "== apt-get $*" >>"$work/apt.log"
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 "$@" \
    >>"$work/apt.log" 2>&1 ||
    { tail -30 "$work/apt.log" >&2; fail "apt-get $*"; }
}
put_back() {
  local p
  for p in loquena loquena-data; do
    case "$(installed_state "$p")" in
    "" | not-installed) ;;
    *)
      "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 purge "$p" \
        >/dev/null 2>&1 || true
      ;;
    esac
  done
  remove_work_dir
}
trap put_back EXIT
# Stopped by the test command's time limit, it still puts the machine back.
trap 'exit 143' TERM INT HUP

out="$(apt-get install -s "$program_deb" 2>&1)" && fail "apt would install the program without its material"
[[ "$out" == *"loquena-data"* ]] || fail "apt refused the program alone, but not for its material: $out"
echo "ok the program's package alone is refused: it needs loquena-data (= $version)"

# The previous version: these packages under a lower version number.
previous="${version}~poprzednia"
make_previous() { # <package> <name>
  local tree="$work/tree"
  rm -rf "$tree"
  dpkg-deb -R "$1" "$tree"
  sed -i "s/^Version: .*/Version: $previous/; s/loquena-data (= $version)/loquena-data (= $previous)/" \
    "$tree/DEBIAN/control"
  dpkg-deb --root-owner-group -Zgzip -z1 -b "$tree" "$work/$2" >/dev/null
  rm -rf "$tree"
}
make_previous "$program_deb" "loquena_${previous}_amd64.deb"
make_previous "$data_deb" "loquena-data_${previous}_all.deb"
dpkg --compare-versions "$previous" lt "$version" || fail "$previous is not lower than $version"

installed_version() { dpkg-query -W -f '${Version}' "$1"; }
apt_get install "$work/loquena_${previous}_amd64.deb" "$work/loquena-data_${previous}_all.deb"
[ "$(installed_version loquena)" = "$previous" ] || fail "the previous version is not installed"
entry=/usr/share/applications/loquena.desktop
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[ "$exec_line" = /usr/bin/loquena ] || fail "the menu entry runs $exec_line"
run_phase previous-version "$exec_line" "$home" /usr/share/loquena
add_user_work "$folder"
settings="$home/.config/Varentis/Loquena.czI.conf"
mkdir -p "$(dirname "$settings")"
printf '[General]\nScaling=off\nEkran=\n' >"$settings"
give_to_user "$home"
patients="$(sha256sum <"$folder/pacmem.qp")"
echo "ok the previous version installed and started from the menu entry; the user's work added"

apt_get install "$program_deb" "$data_deb"
[ "$(installed_version loquena)" = "$version" ] && [ "$(installed_version loquena-data)" = "$version" ] ||
  fail "the upgrade did not install $version"
[ "$(sha256sum <"$folder/pacmem.qp")" = "$patients" ] || fail "the upgrade changed the user's pacmem.qp"
run_phase upgraded "$exec_line" "$home" /usr/share/loquena
user_work_kept "$folder" "the upgrade"
grep -qx 'Scaling=off' "$settings" || fail "the user's settings are gone after the upgrade: $(cat "$settings")"
echo "ok the upgrade kept $user's patients, recordings, own material and settings; the new program opened them"

# The installed program's options, as the user gives them.
as_user() { # <home> <command>...: prints the output, then the exit code
  local rc=0 h="$1"
  shift
  "${user_cmd[@]}" env -i PATH=/usr/bin:/bin HOME="$h" "$@" 2>&1 || rc=$?
  echo "exit $rc"
}
help="$(as_user "$work/home2" loquena --help)"
[[ "$help" == *"exit 0" ]] || fail "loquena --help: $help"
for option in --klinika --stanowisko --przenies --ekran --scaling --no-scaling --version; do
  [ "$(grep -c -- "^  .*$option[ =]" <<<"$help")" -ge 1 ] || fail "loquena --help has no line for $option"
done
[ "$(as_user "$work/home2" loquena --version)" = "Loquena $version"$'\n'"exit 0" ] ||
  fail "loquena --version: $(as_user "$work/home2" loquena --version)"
[ ! -e "$work/home2/.local" ] || fail "--help or --version made a program folder"
unknown="$(as_user "$work/home2" loquena --nieznana)"
[[ "$unknown" == *"nieznana opcja --nieznana"*"exit 2" ]] || fail "loquena --nieznana: $unknown"
# A home where the program folder cannot be made (the user may not write it).
readonly_home="$(as_user "$work/readonly" loquena)"
[[ "$readonly_home" == *"nie można utworzyć folderu programu"*"exit 1" ]] ||
  fail "a home without room for the program folder: $readonly_home"
echo "ok loquena --help, --version, an unknown option and a home it cannot write"

installed_files="$( (dpkg-deb -c "$program_deb"; dpkg-deb -c "$data_deb") | awk '$1 !~ /^d/ { print substr($6, 2) }')"
apt_get remove loquena loquena-data
[ ! -e /usr/bin/loquena ] && [ ! -e /usr/share/loquena/Data ] || fail "apt remove left the program"
user_work_kept "$folder" "apt remove"
grep -qx 'Scaling=off' "$settings" || fail "the user's settings are gone after apt remove"
apt_get install "$program_deb" "$data_deb"
apt_get purge loquena loquena-data
user_work_kept "$folder" "apt purge"
grep -qx 'Scaling=off' "$settings" || fail "the user's settings are gone after apt purge"
echo "ok apt remove and apt purge kept the user's work"

# The machine as it was: the same packages, none of these packages' files.
packages_now >"$work/packages-after"
diff "$work/packages-before" "$work/packages-after" >&2 || fail "the machine's packages changed"
while read -r file; do
  [ ! -e "$file" ] || fail "$file is left after the purge"
done <<<"$installed_files"
echo "ok the machine is as it was"
