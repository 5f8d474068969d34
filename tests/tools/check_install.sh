#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the package, as a user or a packager would, and checks
# what lands where: check_install.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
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
    share/doc/pelmora/copyright share/doc/pelmora/changelog.gz
)
for program in pelmora zentick_2011 quorvel_2011; do
    expected+=("share/man/man1/$program.1.gz" "share/man/ja/man1/$program.1.gz")
done
for program in zentick_2011 quorvel_2011; do
    type="application-x-${program%_2011}-project"
    for size in 16 24 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/jp.kestrane.$program.png"
                   "share/icons/hicolor/${size}x${size}/mimetypes/$type.png")
    done
    expected+=("share/icons/hicolor/scalable/apps/jp.kestrane.$program.svg"
               "share/icons/hicolor/scalable/mimetypes/$type.svg")
done
for file in "${expected[@]}"; do
    [ -e "$prefix/$file" ] || fail "missing $file"
done
for program in zentick_2011 quorvel_2011 pelmora; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not a program"
done
# Nothing but the programs and what they read: a build with the tests must not bring them along.
(cd "$prefix/lib/pelmora" && find . -type f | sort) > "$work/programs"
printf '%s\n' ./data/holidays.csv ./js/pelmora.js ./pelmora ./quorvel_2011 ./quorvel_2011.qch ./zentick_2011 \
    ./zentick_2011.qch | diff -u - "$work/programs" || fail "lib/pelmora holds other files"
# Manual pages and the changelog as Debian wants them: gzip at its best, with no name or time in the header.
for file in "$prefix"/share/man/man1/* "$prefix"/share/man/ja/man1/* "$prefix/share/doc/pelmora/changelog.gz"; do
    case "$file" in *.gz) ;; *) fail "not compressed: $file" ;; esac
    gzip -t "$file" || fail "broken $file"
    [ "$(od -An -tx1 -j3 -N5 "$file" | tr -d ' ')" = 0000000000 ] || fail "name or time in the gzip header of $file"
    [ "$(od -An -tx1 -j8 -N1 "$file" | tr -d ' ')" = 02 ] || fail "$file not compressed with -9"
done
head -n 1 "$prefix/share/doc/pelmora/copyright" \
    | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "copyright is not in the machine-readable format"
grep -q '^Files: \*$' "$prefix/share/doc/pelmora/copyright" || fail "copyright has no Files: * paragraph"
for program in zentick_2011 quorvel_2011; do
    grep -q '^Categories=Office;' "$prefix/share/applications/jp.kestrane.$program.desktop" \
        || fail "$program is not filed under Office"
done

# One version: the project's, in --version, the about box's version resource, the manual pages, the changelog, the
# release notes of the software centre and the common script's PELMORA.version (and below, the package's).
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
for program in zentick_2011 quorvel_2011 pelmora; do
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$program" --version)
    [ "$said" = "$program $version" ] || fail "$program --version says '$said', the project $version"
    zcat "$prefix/share/man/man1/$program.1.gz" | head -n 1 | grep -qF "\"$program $version\"" \
        || fail "manual page of $program: $(zcat "$prefix/share/man/man1/$program.1.gz" | head -n 1)"
done
for program in zentick_2011 quorvel_2011; do
    grep -aq "^FileVersion=$version\.0" "$prefix/lib/pelmora/$program" || fail "about box of $program"
    grep -q "<release version=\"$version\"" "$prefix/share/metainfo/jp.kestrane.$program.metainfo.xml" \
        || fail "no release $version in the metainfo of $program"
done
zcat "$prefix/share/doc/pelmora/changelog.gz" | head -n 1 | grep -q "^pelmora ($version) " \
    || fail "the changelog's latest entry is not $version"
if command -v node > /dev/null; then
    said=$(node -e "const vm = require('vm'), context = {}; vm.createContext(context);
        vm.runInContext(require('fs').readFileSync(process.argv[1], 'utf8'), context);
        console.log(context.PELMORA.version)" "$prefix/lib/pelmora/js/pelmora.js")
    [ "$said" = "$version" ] || fail "PELMORA.version is '$said', the project $version"
else
    echo "node not installed: PELMORA.version not checked"
fi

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
    for type in zentick quorvel; do
        grep -qx "application/x-$type-project:application-x-$type-project" "$prefix/share/mime/icons" \
            || fail "no icon for the $type project type"
    done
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
    recommends=$(dpkg-deb -f "$deb" Recommends)
    for package in qt6-gtk-platformtheme "fcitx5-frontend-qt6 | ibus"; do
        case "$recommends" in *"$package"*) ;; *) fail "package does not recommend $package: $recommends" ;; esac
    done
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"

    # Stripped programs, where the build's own have their debug information (RelWithDebInfo, Debug).
    dpkg-deb -x "$deb" "$work/root"
    for program in zentick_2011 quorvel_2011 pelmora; do
        if ! readelf -S "$build/bin/$program" | grep -q '\.debug_info'; then
            echo "$program built without debug information: its strip not checked"
        elif readelf -S "$work/root/usr/lib/pelmora/$program" | grep -q '\.debug_info'; then
            fail "the package's $program keeps its debug information"
        fi
    done
    # Under 3 MB less the help books (links count nothing, whatever cpack's Installed-Size says of them); the
    # sanitizers' instrumented programs are larger by design.
    bytes=$(awk '$6 !~ /\.qch$/ { sum += $3 } END { print sum }' "$work/contents")
    if grep -q '^PELMORA_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
        echo "sanitized build: package size ($bytes bytes) not checked"
    else
        [ "$bytes" -lt 3145728 ] || fail "the package installs $bytes bytes"
    fi

    if command -v lintian > /dev/null; then
        # Status 2: it found an error (E:); 1: it could not check.
        status=0
        lintian --fail-on error "$deb" > "$work/lintian" 2> "$work/lintian-errors" || status=$?
        cat "$work/lintian"
        grep -v 'running with root privileges' "$work/lintian-errors" >&2 || true
        ! grep -q '^E:' "$work/lintian" || fail "lintian reports errors"
        [ "$status" -eq 0 ] || fail "lintian ended with status $status"
    else
        echo "lintian not installed: package not checked by it"
    fi
else
    echo "dpkg-shlibdeps not installed: package not built"
fi
echo "install and package: all checked"
