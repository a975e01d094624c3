#!/usr/bin/env bash
# Code-health checks on the project's own C++ files, using the compile
# commands of an already-configured tree:
#   (a) clang-format: every file is formatted as .clang-format says;
#   (b) clang-tidy with .clang-tidy, every finding an error;
#   (c) cppcheck, warning, performance and portability findings.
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
# .moc file instead of checking the source.
mkdir "$work/tidy" "$work/cppcheck"
python3 - "$build/compile_commands.json" "$work" "$root" "${files[@]}" <<'PY'
import json, os, shlex, sys
source, work, root, *files = sys.argv[1:]
own = {os.path.realpath(os.path.join(root, f)) for f in files if f.endswith(".cpp")}
entries = [e for e in json.load(open(source))
           if os.path.realpath(os.path.join(e["directory"], e["file"])) in own]
json.dump(entries, open(os.path.join(work, "tidy", "compile_commands.json"), "w"), indent=1)
for e in entries:
    args = e.pop("arguments", None) or shlex.split(e.pop("command"))
    e["arguments"] = [a for a in args if not (a.startswith("-I") and "_autogen/" in a)]
json.dump(entries, open(os.path.join(work, "cppcheck", "compile_commands.json"), "w"), indent=1)
print("\n".join(e["file"] for e in entries), file=open(os.path.join(work, "units"), "w"))
PY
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
cppcheck --project="$work/cppcheck/compile_commands.json" --library=qt --library=googletest \
    --enable=warning,performance,portability --inline-suppr --suppress=missingIncludeSystem \
    --error-exitcode=1 --quiet -j "$jobs" ||
    fail "cppcheck has findings (above)"

echo "check-code: all good"
