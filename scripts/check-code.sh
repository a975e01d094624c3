#!/usr/bin/env bash
# Code-health checks on the project's own files, using the compile commands
# of an already-configured tree:
#   (a) shellcheck on every shell script;
#   (b) clang-format: every C++ file is formatted as .clang-format says;
#   (c) no macro definition carries a path, since the tree may lie in any
#       folder and tools read the definitions back unquoted;
#   (d) clang-tidy with .clang-tidy, every finding an error;
#   (e) cppcheck, warning, performance and portability findings;
#   (f) the README's table of the window layer names every unit and what it includes.
#   scripts/check-code.sh build/default
set -euo pipefail

fail() { echo "check-code: $*" >&2; exit 1; }

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" 2>/dev/null && pwd) || fail "no build tree at $1"
[ -f "$build/compile_commands.json" ] || fail "$build/compile_commands.json is missing: configure the tree first"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)

# The project's files: tracked or about to be (not ignored), so build trees
# and Qt's generated moc/autogen sources never count.
cd "$root"
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
                     while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ ${#files[@]} -gt 0 ] || fail "no C++ files found under $root"

# Shell scripts: named *.sh, or starting with a shell's #! line.
scripts=()
while IFS= read -r -d '' f; do
    [ -f "$f" ] || continue
    first_line=
    [[ $f == *.sh ]] || IFS= read -r first_line <"$f" || true
    [[ $f == *.sh || $first_line =~ ^\#!.*[/\ ](ba|da)?sh$ ]] && scripts+=("$f")
done < <(git ls-files -z --cached --others --exclude-standard)
[ ${#scripts[@]} -gt 0 ] || fail "no shell scripts found under $root"
echo "== shellcheck (${#scripts[@]} scripts)"
shellcheck --external-sources "${scripts[@]}" || fail "shellcheck has findings (above)"

echo "== clang-format (${#files[@]} files)"
unformatted=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    printf '  %s\n' "${unformatted[@]}" >&2
    fail "${#unformatted[@]} file(s) not clang-format clean; fix with: clang-format -i FILE"
fi

# The compile commands of the project's own .cpp files only: tidy/ as they
# are; cppcheck/ without Qt's autogen include folders, because cppcheck does
# not read Qt's headers and would stop at the guard #error of an included
# .moc file instead of checking the source, and without Qt Test's path macros.
mkdir "$work/tidy" "$work/cppcheck"
python3 - "$build/compile_commands.json" "$work" "$root" "${files[@]}" <<'PY'
import json, os, shlex, sys
source, work, root, *files = sys.argv[1:]
def write(name, value):
    with open(os.path.join(work, name), "w", encoding="utf-8") as out:
        out.write(value)
own = {os.path.realpath(os.path.join(root, f)) for f in files if f.endswith(".cpp")}
with open(source, encoding="utf-8") as commands:
    entries = [e for e in json.load(commands)
               if os.path.realpath(os.path.join(e["directory"], e["file"])) in own]
write("tidy/compile_commands.json", json.dumps(entries, indent=1))
# Qt Test defines its own two for QFINDTESTDATA; cppcheck need not see them.
qt_test_paths = ("-DQT_TESTCASE_BUILDDIR=", "-DQT_TESTCASE_SOURCEDIR=")
path_macros = []
for e in entries:
    args = e.pop("arguments", None) or shlex.split(e.pop("command"))
    args = [a for a in args if not a.startswith(qt_test_paths)]
    path_macros += [f"{e['file']}: {a}" for a in args if a.startswith("-D") and "/" in a]
    e["arguments"] = [a for a in args if not (a.startswith("-I") and "_autogen/" in a)]
write("cppcheck/compile_commands.json", json.dumps(entries, indent=1))
write("units", "\n".join(e["file"] for e in entries))
write("path_macros", "\n".join(path_macros))
PY
echo "== macro definitions"
if [ -s "$work/path_macros" ]; then
    echo >>"$work/path_macros"
    cat "$work/path_macros" >&2
    fail "macro definitions carry paths (above): let the program or test find its file at run time"
fi
mapfile -t units < <(grep . "$work/units")
[ ${#units[@]} -gt 0 ] || fail "no project .cpp file in $build/compile_commands.json"

echo "== clang-tidy (${#units[@]} files, $jobs at a time)"
# Findings in the project's headers count too; Qt, system and generated headers do not.
dirs=$(printf '%s\n' "${files[@]}" | grep / | cut -d/ -f1 | sort -u | paste -sd '|')
# shellcheck disable=SC2001  # the root path, its regex characters escaped
header_filter="^$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$root")/($dirs)/"
# Each file's report is printed whole, and only when it has findings.
# shellcheck disable=SC2016  # $1..$3 belong to the inner sh
printf '%s\0' "${units[@]}" |
    xargs -0 -P "$jobs" -n 1 sh -c '
        out=$(clang-tidy -p "$1" --quiet --warnings-as-errors="*" --header-filter="$2" "$3" 2>&1) ||
            { printf "%s\n\n" "$out"; exit 1; }' clang-tidy "$work/tidy" "$header_filter" ||
    fail "clang-tidy has findings (above)"

echo "== cppcheck"
# cppcheck 2.11 on (Debian 13) notes where it limited its analysis of branches,
# as the older one (Debian 12) does silently; the note is no finding.
cppcheck --project="$work/cppcheck/compile_commands.json" --library=qt --library=googletest \
    --enable=warning,performance,portability --inline-suppr --suppress=missingIncludeSystem \
    --suppress=normalCheckLevelMaxBranches \
    --error-exitcode=1 --quiet -j "$jobs" ||
    fail "cppcheck has findings (above)"

echo "== window layer table"
python3 "$root/scripts/check-units.py" "$root" || fail "the README's table of the window layer is not true (above)"

echo "check-code: all good"
