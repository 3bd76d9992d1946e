#!/bin/sh
# Installs what building and testing need, from Debian's packages.
set -eu
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# Installs the packages named, reading the package lists again first if
# they are too old to have them.
install_packages() {
    if ! $sudo apt-get install -y --no-install-recommends "$@"; then
        $sudo apt-get update
        $sudo apt-get install -y --no-install-recommends "$@"
    fi
}

# clang first: the fuzz targets need its libFuzzer runtime, which comes
# in a package named after the version of the clang installed (where
# the distribution has one; older ones ship it with clang itself).
install_packages clang
clang_major=$(clang -dumpversion | cut -d. -f1)
clang_runtime="libclang-rt-$clang_major-dev"
if ! apt-cache show "$clang_runtime" >/dev/null 2>&1; then
    clang_runtime=""
fi

# groff-base and man-db format the manual pages; dpkg-dev (dpkg-shlibdeps)
# and file work out the Debian package's dependencies, and lintian checks
# the package as Debian does; fortunes-min holds the collections the
# import is tried on (without recommends, so the fortune program itself
# stays out).
install_packages g++ cmake make libunistring-dev pkg-config libgtest-dev libvterm-dev faketime tzdata groff-base man-db dpkg-dev file lintian \
    fortunes-min $clang_runtime
