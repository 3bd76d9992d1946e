#!/bin/sh
# Installs what building and testing need, from Debian's packages.
set -eu
# groff-base and man-db format the manual pages; dpkg-dev (dpkg-shlibdeps)
# and file work out the Debian package's dependencies; fortunes-min holds
# the collections the import is tried on (without recommends, so the
# fortune program itself stays out).
packages="g++ cmake make pkg-config libgtest-dev libvterm-dev faketime tzdata groff-base man-db dpkg-dev file clang libclang-rt-14-dev fortunes-min"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y --no-install-recommends $packages; then
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends $packages
fi
