# What a user of an installed Tavlin meets, checked under a root folder ROOT holding PREFIX.
# Sourced by the install tests; each check prints what failed and counts it in $failures.
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# check_installed_tavlin ROOT_PREFIX VERSION
check_installed_tavlin() {
    local prefix=$1 version=$2

    local expected=(
        lib/lv2/Tavlin.lv2/manifest.ttl lib/lv2/Tavlin.lv2/dsp.ttl lib/lv2/Tavlin.lv2/libTavlin.so
        lib/vst3/Tavlin.vst3/Contents/x86_64-linux/Tavlin.so
        bin/tavlin bin/tavlin-chain
        share/doc/tavlin/README.md share/doc/tavlin/LICENSE share/doc/tavlin/copyright share/doc/tavlin/changelog.gz
        share/man/man1/tavlin-chain.1.gz share/man/man1/tavlin.1.gz
        share/applications/tavlin.desktop share/icons/hicolor/scalable/apps/tavlin.svg
    )
    for file in "${expected[@]}"; do
        [ -f "$prefix/$file" ] || fail "$file is not installed"
    done
    for program in bin/tavlin bin/tavlin-chain; do
        [ -x "$prefix/$program" ] || fail "$program is not executable"
    done
    # Nothing lands outside the folders hosts, shells and desktops look in.
    local stray
    stray=$(cd "$prefix" && find . -type f | sed 's|^\./||' \
        | grep -v -E '^(lib/lv2/Tavlin\.lv2/|lib/vst3/Tavlin\.vst3/|bin/|share/(doc/tavlin|man/man1|applications|icons/hicolor)/)' || true)
    [ -z "$stray" ] || fail "installed outside the expected folders: $stray"

    # An LV2 host finds the bundle where it was installed.
    LV2_PATH="$prefix/lib/lv2" lv2ls | grep -qx 'urn:orlo-audio:tavlin' \
        || fail "lv2ls does not list urn:orlo-audio:tavlin under $prefix/lib/lv2"

    local said
    said=$("$prefix/bin/tavlin-chain" --version) || fail "tavlin-chain --version failed"
    [ "$said" = "tavlin-chain $version" ] || fail "tavlin-chain --version says '$said', the project is $version"

    # The manual page carries the version and every option --help names.
    local page help
    page=$(gzip -dc "$prefix/share/man/man1/tavlin-chain.1.gz" | sed 's/\\-/-/g')
    help=$("$prefix/bin/tavlin-chain" --help)
    grep -q "^\.TH TAVLIN-CHAIN 1 .*tavlin-chain $version" <<< "$page" || fail "the manual page's header lacks version $version"
    local options
    options=$(grep -E '^ {2,6}-' <<< "$help" | sed -E 's/^ +//; s/  .*//' | grep -o -E -- '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
    [ "$(wc -l <<< "$options")" -gt 10 ] || fail "tavlin-chain --help lists no options: $help"
    for option in $options; do
        grep -q -e "\\\\fB.*$option\\b" <<< "$page" || fail "the manual page does not document $option"
    done
    if command -v groff > /dev/null; then
        local warnings
        warnings=$(gzip -dc "$prefix/share/man/man1/tavlin-chain.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
        [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
    fi

    local entry="$prefix/share/applications/tavlin.desktop"
    if command -v desktop-file-validate > /dev/null; then
        local report
        report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
        [ -z "$report" ] || fail "desktop-file-validate: $report"
    fi
    grep -qx 'Exec=tavlin' "$entry" || fail "the desktop entry does not start the installed program"
    grep -qx 'Icon=tavlin' "$entry" || fail "the desktop entry names another icon"
}
