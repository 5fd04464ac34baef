#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, builds and tries the Debian package,
# and fuzzes the file readers. Each step says what it does when it starts; the run
# ends with one line per step: passed, failed and which tests, or not run and why.
# A step that fails does not keep the independent ones from running, and the script
# exits with 1 when any step failed or did not run. The tools' own output goes to the
# logs in build/logs/, which the lines name.
set -uo pipefail
cd "$(dirname "$0")/.."

. scripts/source-date-epoch.sh .
. scripts/utf8-locale.sh
# The scripts install every tool: an end-to-end test may not skip for want of one,
# and the package's fails, saying why, for want of root or sudo.
export TRINERO_NO_SKIP=1
logs=build/logs
mkdir -p "$logs"
failed_tests=build/sanitize/Testing/Temporary/LastTestsFailed.log

names=(packages "sanitizer build" tests "Debian package" fuzzing)
declare -A verdict
started_all=$SECONDS

took() {
  local s=$(($1))
  if [ "$s" -ge 60 ]; then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}
# announce NUMBER WHAT: the step's first line, folded to a terminal's 80 columns.
announce() { echo "[$1/${#names[@]}] ${names[$1 - 1]}: $2" | fold -s -w 74 | sed '2,$s/^/      /'; }
# The tests that failed in the last ctest run, on one line.
failed_names() { [ -s "$failed_tests" ] && cut -d: -f2- "$failed_tests" | paste -sd' ' -; }

# ctest's result lines, each test on a line of its own as wide as its name, with how
# far the run is; a failing test's own words of its failure below it. Everything
# ctest prints goes to the log LOG as it is. Read line by line as ctest writes them.
#   ctest ... | progress LOG
progress() {
  local line at name rest status seconds told=3
  local result='^ *([0-9]+/[0-9]+) Test +#[0-9]+: ([^ ]+) \.*(.*)$'
  local took='^(.*[^ ]) +([0-9.]+) sec$'
  local reason='^(FAIL|ERROR|SKIP)|FAIL!|: Failure$|==ERROR: |^\[  FAILED  \]'
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$1"
    if [[ $line =~ $result ]]; then
      at=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]} rest=${BASH_REMATCH[3]//\*\*\*/} seconds=0
      if [[ $rest =~ $took ]]; then
        rest=${BASH_REMATCH[1]} seconds=${BASH_REMATCH[2]}
      fi
      status=${rest#"${rest%%[! ]*}"}
      status=${status,,}
      LC_NUMERIC=C printf '%7s %-7s %5.1f s  %s\n' "$at" "$status" "$seconds" "$name"
      told=3
      [ "$status" = passed ] || told=0
    elif [ "$told" -lt 3 ] && [[ $line =~ $reason ]]; then
      printf '          %s\n' "${line:0:100}"
      told=$((told + 1))
    fi
  done
}

# How far a build is, from its [ 40%] lines, in steps of a tenth; its lines go to LOG.
#   cmake --build ... | built LOG
built() {
  local line shown=0 percent step='^\[ *([0-9]+)%\]'
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$1"
    if [[ $line =~ $step ]]; then
      percent=${BASH_REMATCH[1]}
      if [ "$percent" -ge $((shown + 10)) ]; then
        shown=$((percent - percent % 10))
        printf '  %d%%' "$shown"
      fi
    fi
  done
  echo
}

# 1: the packages.
t=$SECONDS
announce 1 "what is missing, installed with apt-get (the first time, a few minutes)"
if bash scripts/install-deps.sh test; then
  verdict[packages]="passed in $(took SECONDS-t)"
else
  verdict[packages]="failed after $(took SECONDS-t) (apt-get's output: $logs/packages.log)"
fi

# 2: the sanitizer build, its configuration and compiler lines in a log, how far it is
# on the terminal.
t=$SECONDS
if [[ "${verdict[packages]}" == failed* ]]; then
  verdict["sanitizer build"]="not run: the packages are not installed"
else
  announce 2 "the game and every test, with AddressSanitizer and UndefinedBehaviorSanitizer (a few minutes; $logs/sanitizer-build.log)"
  log=$logs/sanitizer-build.log
  if cmake --preset sanitizers -DTRINERO_PACKAGE_TEST=ON >"$log" 2>&1 &&
    cmake --build --preset sanitizers 2>&1 | built "$log"; then
    verdict["sanitizer build"]="passed in $(took SECONDS-t)"
  else
    grep -E 'error|Error' "$log" | head -n 20 >&2
    verdict["sanitizer build"]="failed after $(took SECONDS-t) ($log)"
  fi
fi

# 3: every test but the package's.
t=$SECONDS
if [[ "${verdict["sanitizer build"]}" != passed* ]]; then
  verdict[tests]="not run: the sanitizer build did not pass"
else
  announce 3 "every test but the package's: the rules, the window, the real program heard, read and played (some ten minutes; $logs/tests.log)"
  : >"$logs/tests.log"
  if ctest --preset sanitizers -LE system 2>&1 | progress "$logs/tests.log"; then
    verdict[tests]="passed in $(took SECONDS-t)"
  else
    verdict[tests]="failed after $(took SECONDS-t): $(failed_names) ($logs/tests.log)"
  fi
fi

# 4: the Debian package, by its two tests.
t=$SECONDS
if [[ "${verdict["sanitizer build"]}" != passed* ]]; then
  verdict["Debian package"]="not run: the sanitizer build did not pass"
else
  announce 4 "the Debian package built twice to the same bytes, then checked by lintian, installed, played and removed (a few minutes; $logs/package.log)"
  : >"$logs/package.log"
  if ctest --preset sanitizers -L system 2>&1 | progress "$logs/package.log"; then
    verdict["Debian package"]="passed in $(took SECONDS-t)"
  else
    verdict["Debian package"]="failed after $(took SECONDS-t): $(failed_names) ($logs/package.log)"
  fi
fi

# 5: fuzzing, whatever the tests said.
t=$SECONDS
if [[ "${verdict[packages]}" == failed* ]]; then
  verdict[fuzzing]="not run: the packages (clang's libFuzzer) are not installed"
else
  announce 5 "the picture, sound and settings readers, their corpus replayed and a minute of new inputs each (libFuzzer's lines: $logs/fuzz.log)"
  if bash tests/fuzz/run.sh 60 "$logs/fuzz.log"; then
    verdict[fuzzing]="passed in $(took SECONDS-t): nothing found"
  else
    verdict[fuzzing]="failed after $(took SECONDS-t) ($logs/fuzz.log)"
  fi
fi

status=0
commit=$(git log -1 --format=%h 2>/dev/null || echo "no commit")
echo
echo "scripts/test.sh at $commit, $(took SECONDS-started_all) in all:"
for name in "${names[@]}"; do
  echo "${verdict[$name]}" | fold -s -w 61 | sed "s/ *$//; 1s/^/  $(printf '%-17s' "$name")/; 2,\$s/^/$(printf '%19s')/"
  [[ "${verdict[$name]}" == passed* ]] || status=1
done
exit $status
