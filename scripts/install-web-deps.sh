#!/usr/bin/env bash
# Installs what the web build and its browser tests need, only when something is missing:
# Debian's emscripten and chromium, the tools that unpack source packages, and a deb-src
# entry for the running suite so that `apt-get source` finds the libraries' sources.
set -euo pipefail

packages=(emscripten chromium dpkg-dev cmake ninja-build python3)
# node and npm may come from elsewhere (a newer node); Debian's only when none is on PATH.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

if ! grep -rqsE '^(Types: *deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "Adding a deb-src entry for $suite"
  $sudo tee /etc/apt/sources.list.d/moxelund-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo apt-get update -qq
fi

# The deb-src entry needs its own list update; install-deps.sh updates again only when
# something is missing.
exec "$(dirname "$0")/install-deps.sh" "${packages[@]}"
