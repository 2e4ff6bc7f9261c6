# Shared by the compare-*.sh scripts (sourced): the tools they need, a scratch folder that
# goes away at exit, and a command's peak memory.

# require_tools TOOL...: stops with a message naming the first one missing.
require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
  done
}

# make_work_folder: sets $work to a fresh folder removed at exit.
make_work_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# peak COMMAND...: the command's peak resident memory in KB.
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}'; }
