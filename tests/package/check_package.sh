#!/usr/bin/env bash
# Builds the Debian package with tools/package.sh and checks it as a user of
# it would meet it: lintian finds nothing to report, it holds exactly the
# program, its manual page, the three completion scripts and its copyright
# and changelog, it depends on the packages of exactly the libraries the
# program links, and it installs with apt-get, runs, is found by man, bash,
# zsh and fish, and removes again. The install happens in a scratch root
# (a private mount namespace with an overlay of / that goes when the check
# ends) so the system itself never changes; where no such root can be made
# (not root, no overlay) the package is unpacked with dpkg -x instead and
# the unpacked program is run.
#
#   tests/package/check_package.sh VERSION
set -euo pipefail
cd "$(dirname "$0")/../.."
version="$1"
source_dir="$PWD"

fail() {
  echo "check_package: $*" >&2
  exit 1
}

deb="$(tools/package.sh | tail -n 1)"
[ "$(basename "$deb")" = "hued_${version}_$(dpkg --print-architecture).deb" ] || fail "unexpected package name $deb"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/hued-package.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

echo "== lintian" >&2
# lintian says on standard error that it runs as root; its findings go to standard output.
lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.txt" 2>/dev/null ||
  fail "lintian reports on the package:$(printf '\n')$(cat "$scratch/lintian.txt")"
if [ -s "$scratch/lintian.txt" ]; then
  fail "lintian reports on the package:$(printf '\n')$(cat "$scratch/lintian.txt")"
fi

echo "== contents" >&2
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort >"$scratch/files.txt"
sort >"$scratch/expected.txt" <<'FILES'
./usr/bin/hued
./usr/share/bash-completion/completions/hued
./usr/share/doc/hued/changelog.gz
./usr/share/doc/hued/copyright
./usr/share/fish/vendor_completions.d/hued.fish
./usr/share/man/man1/hued.1.gz
./usr/share/zsh/vendor-completions/_hued
FILES
diff -u "$scratch/expected.txt" "$scratch/files.txt" >&2 || fail "the package holds other files than expected"
unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"
program="$unpacked/usr/bin/hued"
gzip -dc "$unpacked/usr/share/man/man1/hued.1.gz" | cmp -s - hued.1 || fail "the packaged manual page is not hued.1"
gzip -dc "$unpacked/usr/share/doc/hued/changelog.gz" | head -n 1 | grep -qF "hued ($version) " ||
  fail "the changelog does not start with version $version"
for script in bash:usr/share/bash-completion/completions/hued zsh:usr/share/zsh/vendor-completions/_hued \
  fish:usr/share/fish/vendor_completions.d/hued.fish; do
  "$program" --completion "${script%%:*}" | cmp -s - "$unpacked/${script#*:}" ||
    fail "${script#*:} is not what the packaged program writes for ${script%%:*}"
done

echo "== dependencies" >&2
# The package that holds a library, under either name merged /usr gives it.
package_of() {
  local path="$1" alias
  case "$path" in
    /usr/*) alias="${path#/usr}" ;;
    *) alias="/usr$path" ;;
  esac
  { dpkg -S "$path" 2>/dev/null || dpkg -S "$alias" 2>/dev/null; } | head -n 1 | cut -d: -f1
}
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*Shared library: \[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf names no library the program links"
for library in $needed; do
  # The dynamic loader's line names it by its path alone.
  path=$(ldd "$program" | awk -v lib="$library" '$1 == lib { print $3 } $2 ~ /^\(/ && $1 ~ ("/" lib "$") { print $1 }')
  package=$(package_of "$path")
  [ -n "$package" ] || fail "no Debian package holds $library ($path)"
  echo "$package"
done | sort -u >"$scratch/linked.txt"
dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d' | sort -u \
  >"$scratch/depends.txt"
diff -u "$scratch/linked.txt" "$scratch/depends.txt" >&2 ||
  fail "Depends does not name exactly the packages of the libraries the program links"

# What a user of the installed package meets: run in a root where the
# package is installed at /usr; $1 is the root, empty for the system's.
check_installed() {
  local root="$1" bin="$1/usr/bin/hued" man_page="$1/usr/share/man/man1/hued.1.gz"
  [ "$("$bin" --version)" = "hued $version" ] || fail "hued --version does not say hued $version"
  local help
  help="$("$bin" --help)"
  [ "${help%%$'\n'*}" = 'Usage: hued [-C DIR] [COMMAND] [OPTIONS]' ] ||
    fail "hued --help does not start with its usage line"
  if command -v man >/dev/null 2>&1; then
    MANWIDTH=80 man -l "$man_page" >"$scratch/man.txt" 2>"$scratch/man-errors.txt" || fail "man -l failed"
    grep -q '^NAME' "$scratch/man.txt" || fail "man -l does not show the manual page"
    [ ! -s "$scratch/man-errors.txt" ] || fail "man -l reports: $(cat "$scratch/man-errors.txt")"
  fi
}

# The same in the scratch root, where the shells also find the scripts in
# the folders they read, and apt-get removes the package again.
in_scratch_root() {
  local root="$1"
  cp "$deb" "$root/tmp/"
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$deb")" >"$scratch/apt-install.txt" 2>&1 || fail "apt-get install failed: $(cat "$scratch/apt-install.txt")"
  chroot "$root" dpkg-query -W -f='${Status}' hued | grep -qx 'install ok installed' || fail "hued is not installed"
  check_installed "$root"
  chroot "$root" hued --version | grep -qx "hued $version" || fail "hued is not on the PATH"
  [ "$(chroot "$root" bash -c '. /usr/share/bash-completion/bash_completion && __load_completion hued && complete -p hued')" = \
    "complete -F _hued hued" ] || fail "bash-completion does not load the completion of hued"
  [ "$(chroot "$root" zsh -f -c 'autoload -Uz compinit && compinit -u -D && print -r -- $_comps[hued]')" = "_hued" ] ||
    fail "zsh's compinit does not find _hued"
  chroot "$root" env HOME=/root fish -c 'complete -C "hued ex"' >"$scratch/fish.txt" &&
    grep -q '^export' "$scratch/fish.txt" || fail "fish does not complete hued from its vendor completions"
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -q hued >"$scratch/apt-remove.txt" 2>&1 ||
    fail "apt-get remove failed: $(cat "$scratch/apt-remove.txt")"
  for path in usr/bin/hued usr/share/man/man1/hued.1.gz usr/share/doc/hued usr/share/bash-completion/completions/hued \
    usr/share/zsh/vendor-completions/_hued usr/share/fish/vendor_completions.d/hued.fish; do
    [ ! -e "$root/$path" ] || fail "/$path is left after apt-get remove"
  done
}

status_before=$(dpkg-query -W -f='${Status}' hued 2>/dev/null || true)
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  echo "== apt-get install in a scratch root" >&2
  export -f fail check_installed in_scratch_root
  export deb version scratch
  # The mounts belong to the private namespace and end with it; the upper
  # layer is a tmpfs, since it cannot be on an overlay itself.
  mkdir "$scratch/layers"
  unshare -m --propagation private bash -euo pipefail -c '
    layers="$scratch/layers"
    mount -t tmpfs tmpfs "$layers" -o mode=0755 || exit 77
    mkdir "$layers/upper" "$layers/work" "$layers/root"
    mount -t overlay overlay -o "lowerdir=/,upperdir=$layers/upper,workdir=$layers/work" "$layers/root" || exit 77
    mount --rbind /dev "$layers/root/dev"
    mount -t proc proc "$layers/root/proc"
    mount -t tmpfs tmpfs "$layers/root/tmp"
    in_scratch_root "$layers/root"' && result=0 || result=$?
  if [ "$result" -eq 77 ]; then
    echo "== no overlay of / here: dpkg -x and the unpacked program" >&2
    check_installed "$unpacked"
  elif [ "$result" -ne 0 ]; then
    exit "$result"
  fi
else
  echo "== no scratch root here: dpkg -x and the unpacked program" >&2
  check_installed "$unpacked"
fi
[ "$(dpkg-query -W -f='${Status}' hued 2>/dev/null || true)" = "$status_before" ] ||
  fail "the system's own record of hued changed"
echo "check_package: $(basename "$deb") passes" >&2
