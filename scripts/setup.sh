#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages; installs nothing already there.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libsqlite3-dev rapidjson-dev picojson-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libpugixml-dev libpng-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev default-jdk-headless)
# The fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes, and the
# symbolizer for their stack traces.
packages+=(clang-14 libclang-rt-14-dev llvm-14)
# The thread-sanitizer build (VELMI_TSAN): GCC's runtime.
packages+=(libtsan2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
