#!/usr/bin/env bash
# The installed program, as a desktop's user meets it. `cmake --install` into a
# temporary prefix; the menu entry passes desktop-file-validate and names the
# installed launcher and an icon that is there in every size; the entry's Exec
# line starts the program on a virtual screen in the user's own program folder
# (~/.local/share/loquena: the program copied, Data/ linked to the installed
# material, an empty pacmem.qp and Nagrane/, made on the first start). A
# second install and start keep the user's patients and recordings, and bring
# a changed program and a moved material link up to date. The same holds for
# a user's own install with --prefix ~/.local, where the installed material's
# folder is the user's program folder.
#
# Run as root, the program runs as the user "nobody": the installed files are
# then really out of its reach, as they are for a user of a system install.
#
#   BUILD_DIR=build tests/system/install.sh
#   SMOKE_DATA=<program folder> installs that folder's built Data/ instead of
#   running the install's own data build (build target loquena-install-data).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${BUILD_DIR:-$root/build}" && pwd)"
source "$root/tests/system/lib.sh"
fail() {
  echo "FAIL install: $*" >&2
  exit 1
}
[ -f "$build/cmake_install.cmake" ] || fail "no configured build in $build"
need_files install "$build/loquena"
need_tools install desktop-file-validate xvfb-run xdotool sqlite3 identify
# The installed files are read-only: the work folder's removal makes them
# writable first.
make_work_dir install
# The user who runs the program must reach its home in here.
chmod 755 "$work"
shots="$(shots_dir)"
prefix="$work/usr"
home="$work/home"
folder="$home/.local/share/loquena"
mkdir -p "$home" "$work/home2"

as_installed_user "$home" "$work/home2"

# The material to install.
if [ -n "${SMOKE_DATA:-}" ] && [ -f "$SMOKE_DATA/Data/grwin.bc" ]; then
  export LOQUENA_DATA="$SMOKE_DATA"
else
  unset LOQUENA_DATA
  echo "install: the data build for the install (a few minutes the first time)"
  timeout 1800 cmake --build "$build" --target loquena-install-data >"$work/data.log" 2>&1 ||
    { tail -20 "$work/data.log" >&2; fail "the data build failed"; }
fi

install_into_prefix() { # <prefix> <round>: a system install, read-only for its users
  [ -d "$1" ] && chmod -R u+w "$1"
  cmake --install "$build" --prefix "$1" >"$work/install-$2.log" 2>&1 ||
    { tail -20 "$work/install-$2.log" >&2; fail "cmake --install ($2)"; }
  chmod -R a-w "$1"
}

install_into_prefix "$prefix" 1
share="$prefix/share/loquena"
entry="$prefix/share/applications/loquena.desktop"
for f in "$prefix/bin/loquena" "$prefix/libexec/loquena/loquena"; do
  [ -x "$f" ] || fail "no program $f"
done
for f in "$share/Data/sdrow.qp" "$share/Data/grwin.bc" "$share/Data/zdjar3.bb" "$share/pacmem-empty.qp" \
  "$entry" "$prefix/share/icons/hicolor/scalable/apps/loquena.svg"; do
  [ -f "$f" ] || fail "not installed: $f"
done
[ -z "$(find "$share" ! -perm -o+r -print -quit)" ] ||
  fail "installed material not readable by every user: $(find "$share" ! -perm -o+r | head -3)"
for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/loquena.png"
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ] || fail "icon $png"
done
[ "$(sqlite3 -readonly "$share/pacmem-empty.qp" 'SELECT count(*) FROM Pacjenci; SELECT AktywnyPac FROM Ust;' | tr '\n' ' ')" = "0 -1 " ] ||
  fail "the installed pacmem-empty.qp is not an empty patient database"

validation="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $validation"
[ -z "$validation" ] || fail "desktop-file-validate: $validation"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Categories)" = "Education;MedicalSoftware;" ] || fail "Categories=$(key Categories)"
[ "$(key Icon)" = "loquena" ] || fail "Icon=$(key Icon)"
[ "$(key Name)" = "Loquena" ] || fail "Name=$(key Name)"
exec_line="$(key Exec)"
exec_line="${exec_line#\"}"
exec_line="${exec_line%\"}"
[ "$exec_line" = "$prefix/bin/loquena" ] || fail "Exec=$(key Exec) does not name the installed launcher"
echo "ok installed into $prefix; the menu entry is valid"

write_start_check

run_phase first-start "$exec_line" "$home" "$share"
[ "$(sqlite3 -readonly "$folder/pacmem.qp" 'SELECT count(*) FROM Pacjenci')" = 0 ] ||
  fail "the new user's patient database is not empty"
add_user_work "$folder"
# A material link from an install elsewhere is pointed at this one again.
ln -sfn /nonexistent/share/loquena/Data "$folder/Data"
give_to_user "$folder"
before="$(sha256sum <"$folder/pacmem.qp")"
install_into_prefix "$prefix" 2
[ "$(sha256sum <"$folder/pacmem.qp")" = "$before" ] || fail "the second install changed the user's pacmem.qp"
run_phase second-start "$exec_line" "$home" "$share"
user_work_kept "$folder" "a second install and start"
echo "ok install: a second install kept $user's patients and recordings"

# A user's own install into ~/.local: the installed material lands in the
# user's program folder, which must still keep the user's files.
home2="$work/home2"
own="$home2/.local"
install_own() { # <round>
  cmake --install "$build" --prefix "$own" >"$work/install-$1.log" 2>&1 ||
    { tail -20 "$work/install-$1.log" >&2; fail "cmake --install ($1)"; }
  give_to_user "$home2"
}
install_own own-1
run_phase own-first-start "$own/bin/loquena" "$home2" "$own/share/loquena"
add_user_work "$own/share/loquena"
install_own own-2
run_phase own-second-start "$own/bin/loquena" "$home2" "$own/share/loquena"
user_work_kept "$own/share/loquena" "a second install into ~/.local"
echo "ok install: an install into ~/.local kept the patients and recordings"
