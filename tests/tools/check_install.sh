#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the package, as a user or a packager would, and checks
# what lands where: check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

expected=(
    bin/zentick_2011 bin/quorvel_2011 bin/pelmora
    lib/pelmora/zentick_2011 lib/pelmora/quorvel_2011 lib/pelmora/pelmora
    lib/pelmora/zentick_2011.qch lib/pelmora/quorvel_2011.qch lib/pelmora/js/pelmora.js lib/pelmora/data/holidays.csv
    share/applications/jp.kestrane.zentick_2011.desktop share/applications/jp.kestrane.quorvel_2011.desktop
    share/mime/packages/jp.kestrane.pelmora.xml
    share/metainfo/jp.kestrane.zentick_2011.metainfo.xml share/metainfo/jp.kestrane.quorvel_2011.metainfo.xml
    share/man/man1/pelmora.1 share/man/man1/zentick_2011.1 share/man/man1/quorvel_2011.1
    share/man/ja/man1/pelmora.1
)
for program in zentick_2011 quorvel_2011; do
    for size in 16 24 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/jp.kestrane.$program.png")
    done
    expected+=("share/icons/hicolor/scalable/apps/jp.kestrane.$program.svg")
done
for file in "${expected[@]}"; do
    [ -e "$prefix/$file" ] || fail "missing $file"
done
for program in zentick_2011 quorvel_2011 pelmora; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not a program"
done

# From any folder, on the PATH, with no display: the tool still finds the common script beside itself.
cd "$work"
printf '[PARAMETER]\r\nPERIOD=2011/3/5 9:30\r\n' > sale.ztkprj
PATH="$prefix/bin:$PATH"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM zentick_2011 --version | grep -q '^zentick_2011 ' \
    || fail "zentick_2011 --version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM quorvel_2011 --version | grep -q '^quorvel_2011 ' \
    || fail "quorvel_2011 --version"
pelmora preview sale.ztkprj > preview.html
grep -q 'function Zentick(options)' preview.html || fail "pelmora preview did not inline the common script"
pelmora tag sale.ztkprj --encoding UTF-8 --output page.html && grep -q 'src="pelmora.js"' page.html \
    || fail "pelmora tag"

if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop entries"
else
    echo "desktop-file-validate not installed: not checked"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$prefix"/share/metainfo/*.xml || fail "AppStream files"
else
    echo "appstreamcli not installed: not checked"
fi
if command -v update-mime-database > /dev/null; then
    update-mime-database "$prefix/share/mime" > /dev/null 2>&1
    grep -q '^50:application/x-zentick-project:\*\.ztkprj$' "$prefix/share/mime/globs2" || fail "*.ztkprj type"
    # No case-sensitive flag: .qvl, .QVL and .Qvl alike.
    grep -q '^50:application/x-quorvel-project:\*\.qvl$' "$prefix/share/mime/globs2" || fail "*.qvl type"
fi

if command -v dpkg-shlibdeps > /dev/null; then
    (cd "$build" && cpack -G DEB -B "$work/package" > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
    deb=$(ls "$work"/package/pelmora_*.deb)
    dpkg-deb -c "$deb" > "$work/contents"
    grep -q ' \./usr/bin/zentick_2011 -> \.\./lib/pelmora/zentick_2011$' "$work/contents" || fail "package links"
    grep -q '\./usr/share/applications/jp.kestrane.quorvel_2011.desktop$' "$work/contents" || fail "package files"
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in qt6-translations-l10n libqt6webenginewidgets6 libqt6help6; do
        case "$depends" in *"$package"*) ;; *) fail "package does not depend on $package: $depends" ;; esac
    done
else
    echo "dpkg-shlibdeps not installed: package not built"
fi
echo "install and package: all checked"
