#!/usr/bin/env bash
# Installs the Debian package into a scratch root and tries what it installed: its
# dependencies, stripped programs, the desktop entry, the file type of both formats, the
# software centre's description, coffrel-cli, and the window started on the demo safe.
#   tests/package/check-package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/../..")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/coffrel-package.XXXXXX")
window_pid=
cleanup() {
    [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "check-package: $*" >&2
    exit 1
}

# What running needs and nothing of building.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6network6 libqt6dbus6 libsodium23 libnettle8 libpugixml1v5 \
    zlib1g; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ "$depends" != *-dev* ]] || fail "Depends names a development package: $depends"

root="$scratch/root"
dpkg -x "$deb" "$root"
for file in usr/bin/coffrel usr/bin/coffrel-cli usr/share/coffrel/Help.htm \
    usr/share/man/man1/coffrel.1.gz usr/share/man/man1/coffrel-cli.1.gz \
    usr/share/applications/coffrel.desktop usr/share/mime/packages/coffrel.xml \
    usr/share/metainfo/org.coffrel.Coffrel.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/coffrel.svg \
    usr/share/icons/hicolor/48x48/apps/coffrel.png \
    usr/share/icons/hicolor/256x256/apps/coffrel.png; do
    [ -s "$root/$file" ] || fail "the package lacks /$file"
done
for program in coffrel coffrel-cli; do
    file "$root/usr/bin/$program" | grep -q ', stripped' || fail "/usr/bin/$program is not stripped"
done
file "$root/usr/share/icons/hicolor/48x48/apps/coffrel.png" | grep -q '48 x 48' ||
    fail "the 48x48 icon is not 48 by 48"
grep -qx 'Exec=/usr/bin/coffrel %f' "$root/usr/share/applications/coffrel.desktop" ||
    fail "the desktop entry does not start /usr/bin/coffrel with the file"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.coffrel.Coffrel.metainfo.xml" \
    >/dev/null || fail "the AppStream description does not validate"

export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config" LC_ALL=C.UTF-8
mkdir -p "$HOME"
cli="$root/usr/bin/coffrel-cli"
version=$("$cli" --version)
[[ "$version" == "Coffrel "[0-9]* ]] || fail "coffrel-cli --version printed: $version"
printf 'demo\n' | "$cli" ls "$source_dir/examples/demo.cfl" >/dev/null ||
    fail "the installed coffrel-cli cannot list the demo safe"

# The file type: a strong safe by its magic whatever its name, the fixed format by its
# name.
printf 'a long safe password\n' | "$cli" new "$scratch/strong.safe" --format strong 2>/dev/null
cp "$source_dir/examples/demo.cfl" "$scratch/demo.cfl"
cp "$scratch/demo.cfl" "$scratch/demo.bin"
update-mime-database "$root/usr/share/mime" >/dev/null 2>&1
type_of() {
    XDG_DATA_DIRS="$root/usr/share:/usr/share" gio info -a standard::content-type "$1" |
        sed -n 's/^ *standard::content-type: //p'
}
[ "$(type_of "$scratch/strong.safe")" = application/x-coffrel-safe ] ||
    fail "a strong safe is not known by its magic: $(type_of "$scratch/strong.safe")"
[ "$(type_of "$scratch/demo.cfl")" = application/x-coffrel-safe ] ||
    fail "a .cfl file is not known by its name: $(type_of "$scratch/demo.cfl")"
[ "$(type_of "$scratch/demo.bin")" != application/x-coffrel-safe ] ||
    fail "a file without the magic or the name is taken for a safe"

# The window on the demo safe, offscreen. Where the system has no runtime folder for the
# user, XDG_RUNTIME_DIR is left unset, as on a console login: the program makes a private
# one and Qt says nothing about it.
export QT_QPA_PLATFORM=offscreen
runtime="$HOME/.cache/coffrel/runtime"
if [ -d "/run/user/$(id -u)" ]; then
    export XDG_RUNTIME_DIR="$scratch/runtime"
    runtime=$XDG_RUNTIME_DIR
    mkdir -m 700 "$runtime"
else
    unset XDG_RUNTIME_DIR
fi
"$root/usr/bin/coffrel" "$scratch/demo.cfl" 2>"$scratch/window.err" &
window_pid=$!
socket="$runtime/coffrel-$(id -u)"
for _ in $(seq 300); do
    [ -S "$socket" ] && break
    kill -0 "$window_pid" 2>/dev/null || fail "the window ended: $(cat "$scratch/window.err")"
    sleep 0.1
done
[ -S "$socket" ] || fail "the window never listened on $socket"
[ "$(stat -c %a "$runtime")" = 700 ] || fail "$runtime is not private"
# A second start hands its safe to the running window and ends.
"$root/usr/bin/coffrel" "$scratch/demo.cfl" || fail "a second start did not hand over"
kill -0 "$window_pid" 2>/dev/null || fail "the window ended: $(cat "$scratch/window.err")"
kill "$window_pid"
wait "$window_pid" 2>/dev/null || true
window_pid=
if grep -q XDG_RUNTIME_DIR "$scratch/window.err"; then
    fail "the window warned about its runtime folder: $(cat "$scratch/window.err")"
fi
echo "check-package: $(basename "$deb") installs and runs"
