# Sourced by the build and test scripts: the Debian packages each of them
# needs, and ensure_debian_packages, which installs the missing ones with
# apt-get when run as root or names them and fails otherwise.

# The program alone: a C++20 compiler, CMake 3.25 or newer (Debian 12 has
# 3.25.1), pkg-config, ncursesw, and CLI11 and nlohmann-json for the
# command line and its JSON.
HUED_BUILD_PACKAGES=(g++ cmake pkg-config libncurses-dev libcli11-dev nlohmann-json3-dev)
# tools/package.sh, the Debian package: dpkg-shlibdeps (dpkg-dev) and file,
# with which CPack finds its Depends, gzip for its manual page and
# changelog, and bash-completion, whose pkg-config file names the folder
# bash loads completions from.
HUED_PACKAGE_PACKAGES=("${HUED_BUILD_PACKAGES[@]}" dpkg-dev file gzip bash-completion)
# Everything tools/test.sh builds and runs: GoogleTest, Google Benchmark,
# the end-to-end tests (libvterm, faketime, strace), the shells whose
# completion they run, and the package's check (lintian, and man-db for
# its manual page).
HUED_TEST_PACKAGES=("${HUED_PACKAGE_PACKAGES[@]}" libgtest-dev libbenchmark-dev libvterm-dev faketime strace
  zsh fish lintian man-db)
# The benchmarks' peers, for tools/perf-report.sh only: sqlite3 printing a
# table of the listing's rows beside the command-line tools.
HUED_BENCH_PACKAGES=(sqlite3)
# The sanitizer and fuzz builds use clang and its runtime libraries.
HUED_CLANG_PACKAGES=(clang libclang-rt-14-dev)

ensure_debian_packages() {
  command -v dpkg-query >/dev/null 2>&1 || return 0
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 4)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 4)}"
