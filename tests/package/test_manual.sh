#!/usr/bin/env bash
# The manual page the build writes (quox.6, from the game's own usageText)
# says what `quox --help` says: every line of the help, set as roff and read
# back as plain text, is in the manual, whose places are those of an
# installed game. The page is section 6, groff reads it without a warning,
# and the gzipped copy that is installed is the same page, compressed
# reproducibly. Usage: test_manual.sh BUILD_DIR
set -u
build="$(cd "${1:?build directory}" && pwd)"
work="$(mktemp -d /tmp/quox-manual.XXXXXX)"
trap 'rm -rf "$work"' EXIT
page="$build/quox.6"
failed=0
check() { # check "description" command...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=$((failed + 1)); fi
}

# The help of the game run in its build folder: there its places are "the
# working directory", which the manual replaces with the installed places.
(cd "$build" && env -u DISPLAY ./quox --help) >"$work/help.txt" 2>&1
check "quox --help answers" grep -q '^Usage: quox' "$work/help.txt"

# One long line per paragraph: no wrapping, no hyphenation, no bold.
plain() { groff -man -Tascii -rLL=2000n -P-c -P-b -P-o -P-u "$1" 2>/dev/null | tr -s ' \n' '  '; }
plain "$page" >"$work/manual.txt"
every_help_line_in_manual() {
  local line missing=0
  while IFS= read -r line; do
    line=$(tr -s ' ' <<<"$line" | sed 's/^ //; s/ $//; s/ in the working directory$/ in/')
    # The usage line is the synopsis, a "Heading:" a section heading.
    line=$(sed 's/^Usage: /SYNOPSIS /; /^[A-Za-z]*:$/{ s/:$//; s/.*/\U&/; }' <<<"$line")
    [ -z "$line" ] && continue
    grep -qF -- "$line" "$work/manual.txt" || { echo "  not in the manual: $line"; missing=1; }
  done <"$work/help.txt"
  [ "$missing" -eq 0 ]
}
check "every line of --help is in the manual" every_help_line_in_manual
check "the manual names the installed places" eval \
  'grep -qF "ppm/*.ppm in <prefix>/share/quox" "$work/manual.txt" &&
   grep -qF "*.voxels in \$XDG_CACHE_HOME/quox" "$work/manual.txt"'
check "section 6, named quox, with its version" eval \
  '[ "$(sed -n 1p "$page")" = ".TH QUOX 6 \"\" \"Quox $(cd "$build" && ./quox --version | sed "s/^Quox //")\" \"Games\"" ] &&
   grep -qF "NAME quox - " "$work/manual.txt"'
groff_quiet() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings"; return 1; }
}
check "groff reads it without a warning" groff_quiet
check "quox.6.gz is the same page, gzip -9n (no name, no time)" eval \
  'cmp -s <(gzip -dc "$page.gz") "$page" && cmp -s "$page.gz" <(gzip -9n -c "$page")'

echo "$failed failed"
[ "$failed" -eq 0 ]
