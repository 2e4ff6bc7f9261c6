#!/usr/bin/env bash
# Builds the Debian package and tries it in a fresh Debian 12 root, as a new user's machine
# would take it:
#
#   bash tools/try-deb.sh [WORKDIR]
#
# In WORKDIR (default build-deb-root/): the package (tools/make-deb.sh), a minimal Debian 12
# root made with debootstrap from the mirror this machine's apt uses, and in it:
#   apt-get install ./ductora_<version>_amd64.deb;
#   the command of the menu entry started under a virtual X server by an ordinary user: past
#   the splash, off by the power-off badge, fourteen lines in ~/.config/Ductora/Ductora.ini;
#   a second start that reads them back; ductora-render on the PATH renders an installed
#   drawing;
#   apt-get remove ductora leaves none of the package's files, and autoremove leaves the root
#   as it was before the install.
# Needs root (debootstrap, chroot) and takes several minutes: not part of every CI run.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "${1:-$repo/build-deb-root}" && cd "${1:-$repo/build-deb-root}" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "tools/try-deb.sh needs root for debootstrap and chroot; run it as root" >&2
  exit 1
fi

bash "$repo/tools/install-deps.sh" --package
rm -rf "$work/out"
echo "== tools/make-deb.sh"
bash "$repo/tools/make-deb.sh" "$work/out" >"$work/make-deb.log" 2>&1 ||
  { tail -n 30 "$work/make-deb.log"; exit 1; }
deb=$(ls "$work"/out/ductora_*_amd64.deb)
sed -n '/^Package:/,$p' "$work/make-deb.log"

# The Debian mirror of this machine's own apt sources.
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
  grep -v security | head -n 1 || true)
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" && $0 !~ /security/ {print $2; exit}' /etc/apt/sources.list)
fi
[ -n "$mirror" ] || { echo "no Debian mirror found in the apt sources" >&2; exit 1; }

target=$work/root
unmount() {
  for m in dev/pts dev proc; do
    if mountpoint -q "$target/$m"; then umount "$target/$m"; fi
  done
}
unmount
rm -rf "$target"
trap unmount EXIT
echo "== debootstrap bookworm"
debootstrap --variant=minbase bookworm "$target" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; exit 1; }
mount -t proc proc "$target/proc"
mount --bind /dev "$target/dev"
mount --bind /dev/pts "$target/dev/pts"

in_root() { chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
as_user() {
  chroot --userspec=plotter:plotter "$target" env -i PATH=/usr/bin:/bin HOME=/home/plotter \
    USER=plotter LANG=C.UTF-8 "$@"
}
snapshot() {
  # Every file and link outside the places apt, logs and users change on their own.
  # systemd's set-up, which the Qt libraries' D-Bus brings in, leaves the machine's id and the
  # mount table link behind by design, also when it is purged.
  (cd "$target" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./run \
    -o -path ./tmp -o -path ./var -o -path ./home -o -path ./root -o -path ./etc/machine-id \
    -o -path ./etc/mtab \) -prune -o -print | sort)
}

export DEBIAN_FRONTEND=noninteractive
# The test's own tools come first, so that they are no part of what the package brings.
in_root apt-get update -q >/dev/null
in_root apt-get install -y -q --no-install-recommends xvfb xauth xdotool >"$work/tools.log" 2>&1 ||
  { tail -n 20 "$work/tools.log"; exit 1; }
in_root useradd --create-home plotter
before=$(snapshot)

echo "== apt-get install ./$(basename "$deb")"
cp "$deb" "$target/tmp/"
cp "$repo/tests/programs/ductora/console_session.sh" "$repo/tests/programs/ductora/e2e_common.sh" \
  "$target/tmp/"
in_root apt-get install -y -q "./tmp/$(basename "$deb")" >"$work/install.log" 2>&1 ||
  { tail -n 30 "$work/install.log"; exit 1; }
grep -E "^(Setting up|The following NEW)" "$work/install.log" | head -n 3
in_root dpkg -L ductora >"$work/files.txt"
# The desktop's MIME database now takes *.plt files for HP-GL, which the menu entry opens.
if [ -f "$target/usr/share/mime/globs2" ]; then
  grep -q ':application/vnd.hp-hpgl:\*\.plt$' "$target/usr/share/mime/globs2" ||
    { echo "*.plt is not HP-GL in the MIME database" >&2; exit 1; }
  echo "*.plt files are HP-GL for the desktop"
fi

echo "== the menu entry's command under a virtual X server, as an ordinary user"
entry=$target/usr/share/applications/org.ductora.Ductora.desktop
command=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[fFuU]//g')
[ -n "$command" ] || { echo "no Exec line in the menu entry" >&2; exit 1; }
settings=/home/plotter/.config/Ductora/Ductora.ini
# shellcheck disable=SC2086 # the menu entry's command is split into words as a launcher does
as_user xvfb-run -a -s "-screen 0 1280x1024x24" /tmp/console_session.sh "$settings" \
  /tmp/run.log $command
echo "== a second start reads the settings back"
as_user sed -i 's/^Papersheet color=.*/Papersheet color=16777215/' "$settings"
as_user sh -c "sed 's/^Papersheet color=.*/Papersheet color=\&HFFFFFF/' $settings >/tmp/expected.ini"
# shellcheck disable=SC2086
as_user env EXPECTED_SETTINGS=/tmp/expected.ini xvfb-run -a -s "-screen 0 1280x1024x24" \
  /tmp/console_session.sh "$settings" /tmp/run2.log $command

echo "== ductora-render on the PATH"
as_user ductora-render --version
as_user ductora-render --info -o /tmp/house.png /usr/share/ductora/Drawings/House.plt
[ -s "$target/tmp/house.png" ] || { echo "ductora-render wrote no picture" >&2; exit 1; }

echo "== apt-get remove ductora"
in_root apt-get remove -y -q ductora >"$work/remove.log" 2>&1 ||
  { tail -n 20 "$work/remove.log"; exit 1; }
left=0
while read -r path; do
  if [ -e "$target$path" ] && [ ! -d "$target$path" ]; then
    echo "left behind: $path"
    left=1
  fi
done <"$work/files.txt"
[ "$left" = 0 ] || exit 1
echo "none of the package's $(wc -l <"$work/files.txt") paths is left"
in_root apt-get autoremove --purge -y -q >"$work/autoremove.log" 2>&1
after=$(snapshot)
if [ "$before" != "$after" ]; then
  echo "the root differs from before the install:"
  diff <(echo "$before") <(echo "$after") | head -n 40
  exit 1
fi
echo "PASS: installed, started from the menu entry's command, settings kept in ~/.config/Ductora, ductora-render on the PATH, removed without a trace"
