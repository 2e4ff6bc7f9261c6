#!/bin/bash
# Installs the build into a staging folder (DESTDIR) and tries the installed files as a user
# of the installed program would:
# - the menu entry and the software-centre data pass their validators;
# - ductora, started from the staging folder under a virtual X server, gets past the splash,
#   turns off by the power-off badge and writes its fourteen lines into a private
#   XDG_CONFIG_HOME, and nothing into the staging folder (run as root, it could write there);
#   a second start reads them back from there;
# - ductora-render renders an installed drawing exactly as the built one does.
#   e2e_installed.sh <build folder>
set -euo pipefail

build=$1
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${DUCTORA_E2E_INSIDE:-}" ]; then
    for tool in xvfb-run xdotool desktop-file-validate appstreamcli; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is needed"
            exit 77
        fi
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log"
    DUCTORA_E2E_INSIDE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$work"
    exit $?
fi

# --- inside the virtual display -------------------------------------------------------------
work=$2
stage=$work/stage
fail() {
    echo "FAIL: $*"
    exit 1
}

desktop-file-validate "$stage/usr/share/applications/org.ductora.Ductora.desktop" ||
    fail "desktop entry"
appstreamcli validate --no-net "$stage/usr/share/metainfo/org.ductora.Ductora.metainfo.xml" ||
    fail "AppStream data"
grep -qx 'MimeType=application/vnd.hp-hpgl;' "$stage/usr/share/applications/org.ductora.Ductora.desktop" ||
    fail "the menu entry does not offer Ductora for HP-GL files"
# File managers take *.plt files for HP-GL once the MIME database holds the installed rule.
if command -v update-mime-database >/dev/null; then
    mkdir -p "$work/mime/packages"
    cp /usr/share/mime/packages/freedesktop.org.xml "$stage"/usr/share/mime/packages/*.xml \
        "$work/mime/packages/"
    update-mime-database "$work/mime" 2>/dev/null
    grep -q ':application/vnd.hp-hpgl:\*\.plt$' "$work/mime/globs2" ||
        fail "*.plt files are not HP-GL with the installed MIME rule"
fi
for size in 16 22 24 32 48 64 128 256; do
    icon=$stage/usr/share/icons/hicolor/${size}x${size}/apps/ductora.png
    # A PNG's width and height stand in bytes 16 to 23.
    [ "$(od -An -tu4 --endian=big -j16 -N8 "$icon" | xargs)" = "$size $size" ] ||
        fail "icon $icon is not ${size}x${size}"
done
for page in ductora ductora-render; do
    gzip -t "$stage/usr/share/man/man1/$page.1.gz" || fail "manual page of $page"
done

# A private home and configuration folder; the settings file must land in it and nowhere else.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"
before=$(find "$stage" | sort)
settings=$XDG_CONFIG_HOME/Ductora/Ductora.ini
"$here/console_session.sh" "$settings" "$work/run.log" "$stage/usr/bin/ductora"
[ "$(find "$stage" | sort)" = "$before" ] || {
    diff <(echo "$before") <(find "$stage" | sort) || true
    fail "the installed program wrote into its installation"
}

# A second start reads the settings from there: a colour written by hand in decimal digits
# comes back in the "&H" form.
sed -i 's/^Papersheet color=.*/Papersheet color=16777215/' "$settings"
sed 's/^Papersheet color=.*/Papersheet color=\&HFFFFFF/' "$settings" >"$work/expected.ini"
EXPECTED_SETTINGS=$work/expected.ini \
    "$here/console_session.sh" "$settings" "$work/run2.log" "$stage/usr/bin/ductora"

"$stage/usr/bin/ductora-render" -o "$work/installed.png" \
    "$stage/usr/share/ductora/Drawings/House.plt" || fail "installed ductora-render"
"$build/bin/ductora-render" -o "$work/built.png" "$build/bin/Drawings/House.plt"
cmp -s "$work/installed.png" "$work/built.png" ||
    fail "the installed renderer's sheet differs from the built one's"
# The vectors and a plotter's page come from the renderer's other parts, each found in the
# installed modules folder.
# (The SVG's title is its file's name: the same name in two folders.)
mkdir -p "$work/installed" "$work/built"
"$stage/usr/bin/ductora-render" --export "$work/installed/House.svg" \
    "$stage/usr/share/ductora/Drawings/House.plt" || fail "installed ductora-render --export"
"$build/bin/ductora-render" --export "$work/built/House.svg" "$build/bin/Drawings/House.plt"
cmp -s "$work/installed/House.svg" "$work/built/House.svg" ||
    fail "the installed renderer's --export differs from the built one's"
hpgl=$here/../../corpus/hpgl/hp2xx-acad.hp
"$stage/usr/bin/ductora-render" --hpgl --paper A4 -o "$work/installed-page.png" "$hpgl" ||
    fail "installed ductora-render --paper"
"$build/bin/ductora-render" --hpgl --paper A4 -o "$work/built-page.png" "$hpgl"
cmp -s "$work/installed-page.png" "$work/built-page.png" ||
    fail "the installed renderer's page differs from the built one's"
"$stage/usr/bin/ductora" --version | grep -qx "ductora [0-9.]*" || fail "ductora --version"
"$stage/usr/bin/ductora-render" --version | grep -qx "ductora-render [0-9.]*" ||
    fail "ductora-render --version"
echo "PASS: installed files valid; installed program keeps its settings in XDG_CONFIG_HOME; installed renderer renders"
