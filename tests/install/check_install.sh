#!/usr/bin/env bash
# Installs Kurvix into a staging directory, as a distribution package would
# (DESTDIR + --prefix /usr), and checks what a desktop needs to find, list and
# start it.
#
#   check_install.sh stage    STAGE BUILD_DIR   fresh install into STAGE
#   check_install.sh files    STAGE             every expected file is there
#   check_install.sh desktop  STAGE             the launcher validates and points at them
#   check_install.sh metainfo STAGE             the AppStream data validates
#   check_install.sh icon     STAGE             32x32 PNG of at most 16 colours, SVG
#   check_install.sh launch   STAGE             the launcher's command opens "Kurvixx"
#   check_install.sh manpage  STAGE             the man page renders without warnings
#                                               and names the options and statuses
#   check_install.sh clean    STAGE             removes STAGE
set -uo pipefail

mode=$1
stage=$2
prefix=$stage/usr
appstream_id=io.github.kurvix.kurvix

bin=$prefix/bin/kurvix
desktop=$prefix/share/applications/kurvix.desktop
png=$prefix/share/icons/hicolor/32x32/apps/kurvix.png
svg=$prefix/share/icons/hicolor/scalable/apps/kurvix.svg
metainfo=$prefix/share/metainfo/$appstream_id.metainfo.xml
manpage=$prefix/share/man/man1/kurvix.1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Value of KEY in the [Desktop Entry] group of the installed launcher.
desktop_value() {
    awk -F= -v key="$1" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && $1 == key { sub(/^[^=]*=/, ""); print; exit }
    ' "$desktop"
}

# Seconds a single step of the launch check may take.
limit=20

case $mode in
stage)
    build_dir=$3
    rm -rf "$stage"
    # Only the default component: that is every file we install, and it keeps
    # build_dir/install_manifest.txt, which `make uninstall` reads, untouched.
    DESTDIR=$stage cmake --install "$build_dir" --prefix /usr --component Unspecified ||
        fail "cmake --install failed"
    ;;
files)
    for f in "$bin" "$desktop" "$png" "$svg" "$metainfo" "$manpage"; do
        [ -f "$f" ] || fail "not installed: ${f#"$stage"}"
        [ -s "$f" ] || fail "empty: ${f#"$stage"}"
    done
    [ -x "$bin" ] || fail "${bin#"$stage"} is not executable"
    # Nothing may land outside the prefix (an absolute DESTINATION would).
    outside=$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)
    [ -z "$outside" ] || fail "installed outside /usr: $outside"
    # The modules, loaded from beside the program: a function plotted by the
    # installed program alone, with the build folder out of its reach.
    for module in libkurvix_expressions.so libkurvix_printing.so; do
        [ -n "$(find "$prefix/lib" -name "$module")" ] || fail "module not installed: $module"
    done
    runpath=$(readelf -d "$bin" | grep -E '\((RUNPATH|RPATH)\)')
    [[ $runpath == *"[\$ORIGIN/"*"/kurvix]" ]] || fail "the installed program's run path: $runpath"
    # What the modules bring stays out of every start.
    needed=$(readelf -d "$bin" | grep -E '\(NEEDED\)' | grep -E 'muparser|PrintSupport|wayland')
    [ -z "$needed" ] || fail "the program links what only a module needs: $needed"
    QT_QPA_PLATFORM=offscreen "$bin" -f 'x^2' --export "$stage/function.png" ||
        fail "the installed program could not plot a function"
    [ -s "$stage/function.png" ] || fail "no picture of the function"
    rm -f "$stage/function.png"
    echo "ok: $(find "$stage" -type f | wc -l) files under /usr"
    ;;
desktop)
    [ -f "$desktop" ] || fail "no launcher installed"
    report=$(desktop-file-validate "$desktop" 2>&1)
    status=$?
    [ -n "$report" ] && echo "$report"
    [ "$status" = 0 ] || fail "desktop-file-validate failed"
    # Hints too: one names a launcher that would appear twice in a menu.
    if grep -Eq ': (error|warning|hint): ' <<<"$report"; then
        fail "desktop-file-validate reported problems"
    fi
    [ "$(desktop_value Type)" = Application ] || fail "Type is not Application"
    [ "$(desktop_value Name)" = Kurvix ] || fail "Name is not Kurvix"
    [ "$(desktop_value Terminal)" = false ] || fail "Terminal is not false"
    # The command must be the installed program, found on PATH by its name.
    exec_command=$(desktop_value Exec)
    exec_command=${exec_command%% *}
    [ -x "$prefix/bin/$exec_command" ] || fail "Exec=$exec_command is not in /usr/bin"
    icon=$(desktop_value Icon)
    for size in 32x32 scalable; do
        compgen -G "$prefix/share/icons/hicolor/$size/apps/$icon.*" >/dev/null ||
            fail "Icon=$icon has no $size icon in hicolor"
    done
    echo "ok: Exec=$exec_command Icon=$icon"
    ;;
metainfo)
    [ -f "$metainfo" ] || fail "no metainfo installed"
    appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate failed"
    # The tree check also ties the metainfo to the launcher and icon beside it.
    appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli validate-tree failed"
    id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo" | head -n 1)
    [ "$id" = "$appstream_id" ] || fail "component id $id does not match the file name"
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
    [ -f "$prefix/share/applications/$launchable" ] ||
        fail "launchable $launchable is not an installed desktop file"
    binary=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo")
    [ -x "$prefix/bin/$binary" ] || fail "provided binary $binary is not installed"
    grep -q '<release version="0.1.0"' "$metainfo" || fail "no release 0.1.0"
    echo "ok: $id launches $launchable"
    ;;
icon)
    # The colour type reads e.g. "3 (Indexed)": keep only its number.
    read -r width height colours depth color_type _ < <(
        identify -format '%w %h %k %[png:IHDR.bit_depth] %[png:IHDR.color_type]\n' "$png")
    [ "$width x $height" = "32 x 32" ] || fail "PNG icon is ${width}x$height, not 32x32"
    [ "$colours" -le 16 ] || fail "PNG icon uses $colours colours, more than 16"
    # A 16-colour icon: an indexed PNG whose palette fits in 4 bits.
    [ "$color_type" = 3 ] || fail "PNG icon is not indexed (colour type $color_type)"
    [ "$depth" -le 4 ] || fail "PNG icon has $depth-bit indices, a palette of more than 16"
    # librsvg renders the SVG as desktops do, at the size the drawing declares.
    rendered=$(mktemp --suffix=.png)
    trap 'rm -f "$rendered"' EXIT
    rsvg-convert -o "$rendered" "$svg" || fail "rsvg-convert cannot render the SVG icon"
    read -r svg_width svg_height < <(identify -format '%w %h\n' "$rendered")
    [ "$svg_width x $svg_height" = "32 x 32" ] ||
        fail "SVG icon does not render as a square 32x32 drawing (${svg_width}x$svg_height)"
    echo "ok: 32x32, $colours colours, ${depth}-bit palette; SVG renders"
    ;;
launch)
    runtime_dir=$(mktemp -d)
    # shellcheck source=tests/support/x_server.sh
    . "$(dirname "$0")/../support/x_server.sh"
    trap 'x_server_stop; rm -rf "$runtime_dir"' EXIT
    chmod 700 "$runtime_dir"
    export XDG_RUNTIME_DIR=$runtime_dir
    x_server_start "$runtime_dir" -screen 0 1280x1024x24 || fail "$x_server_problem"
    export DISPLAY=$x_server_display
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    # Start it the way the menu does: the launcher's command, looked up on PATH.
    export PATH=$prefix/bin:$PATH
    exec_command=$(desktop_value Exec)
    [ "$(command -v "${exec_command%% *}")" = "$bin" ] || fail "Exec does not find the installed binary"
    $exec_command &
    pid=$!
    window=$(timeout "$limit" xdotool search --sync --name '^Kurvixx$' | head -n 1)
    if [ -z "$window" ]; then
        kill -9 "$pid" 2>/dev/null
        fail "no window named Kurvixx within ${limit}s"
    fi
    # Desktops group the window under the launcher by its WM_CLASS.
    wm_class=$(xprop -id "$window" WM_CLASS)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    wm_class_name=$(sed -n 's/.*= "\(.*\)", "\(.*\)"$/\2/p' <<<"$wm_class")
    startup_class=$(desktop_value StartupWMClass)
    [ "$wm_class_name" = "$startup_class" ] ||
        fail "window class '$wm_class_name' does not match StartupWMClass=$startup_class ($wm_class)"
    echo "ok: window $window, $wm_class"
    ;;
manpage)
    [ -f "$manpage" ] || fail "no man page installed"
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -K utf8 "$manpage" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about the man page: $warnings"
    text=$(LC_ALL=C.UTF-8 groff -man -T utf8 -K utf8 "$manpage" 2>/dev/null | sed 's/.\x08//g')
    # What the program itself offers must be in the page.
    for option in $("$bin" --help | grep -o -- '--[a-z-]*' | sort -u); do
        grep -qF -- "$option" <<<"$text" || fail "the man page does not name $option"
    done
    for heading in "EXIT STATUS" "KEYS AND MOUSE"; do
        grep -qF "$heading" <<<"$text" || fail "the man page has no $heading"
    done
    version=$("$bin" --version)
    grep -qF "Kurvix ${version#kurvix }" "$manpage" || fail "the man page is not of $version"
    echo "ok: $(wc -l <<<"$text") lines, every option of --help"
    ;;
clean)
    rm -rf "$stage"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
