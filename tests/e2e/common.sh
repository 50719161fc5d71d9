# Shared by the end-to-end scripts (sourced).
set -euo pipefail

# generate OUTPUT ARGUMENT...: runs tamzo with the arguments into OUTPUT;
# fails when tamzo exits with an error or reports anything on standard error,
# since a statement it could not parse would be missing from OUTPUT.
generate() {
  local output=$1
  shift
  "$tamzo" "$@" > "$output" 2> "$output.err" || { cat "$output.err" >&2; echo "tamzo $* failed" >&2; exit 1; }
  if [ -s "$output.err" ]; then
    cat "$output.err" >&2
    echo "tamzo $* reported diagnostics" >&2
    exit 1
  fi
}

# need TOOL...: fails naming the first tool that is not on this machine.
need() {
  local tool
  for tool in "$@"; do
    [ -e "$tool" ] || command -v "$tool" > /dev/null || { echo "missing tool: $tool" >&2; exit 1; }
  done
}

# fresh DIR: an empty directory at DIR.
fresh() {
  rm -rf "$1"
  mkdir -p "$1"
}
