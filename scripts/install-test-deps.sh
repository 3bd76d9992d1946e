#!/bin/sh
# Installs what building and testing need, from Debian's packages.
set -eu
packages="g++ cmake make pkg-config libgtest-dev libvterm-dev faketime tzdata"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y --no-install-recommends $packages; then
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends $packages
fi
