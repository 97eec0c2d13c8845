#!/usr/bin/env bash
# package_test.sh BUILD EXPECTED: cpack makes tarnix_<version>_<arch>.deb from the built
# programs; it depends on the libraries they link, and unpacked into a scratch root (as
# dpkg would install it, without root) it runs the demo with tarnix-run.
set -euo pipefail
build=$1 expected=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/installed_demo.sh"

command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is missing: run scripts/install-deps"
(cd "$build" && "${CPACK:-cpack}" -B "$scratch/package" >"$scratch/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$scratch/package/tarnix_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") (cpack made: $(ls "$scratch/package"))"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libedit2 zlib1g; do
  grep -q "\b$lib\b" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
grep -q " ./usr/bin/tarnix-run$" <<<"$contents" || fail "the package has no /usr/bin/tarnix-run"
grep -q " ./usr/share/man/man1/tarnix.1.gz$" <<<"$contents" || fail "the package has no tarnix(1)"

dpkg -x "$deb" "$scratch/root"
run_installed_demo "$scratch/root/usr" "$expected"
echo "$(basename "$deb") depends on: $depends; the demo runs from it"
