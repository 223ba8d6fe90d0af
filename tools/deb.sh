#!/usr/bin/env bash
# make deb: builds the Debian package of the programs from this checkout
# (dpkg-buildpackage, binary only, unsigned; the build in obj-<triplet>/), puts it with
# its .buildinfo and .changes into OUTDIR and checks it with lintian: an error fails.
# Usage: deb.sh OUTDIR [JOBS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
cd "$src"
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
# dpkg-buildpackage writes beside the source folder.
parent=$(dirname "$src")
dpkg-buildpackage -us -uc -b -J"${2:-auto}"
for f in "zorvik_${version}_${arch}.deb" "zorvik-dbgsym_${version}_${arch}.deb" \
    "zorvik_${version}_${arch}.buildinfo" "zorvik_${version}_${arch}.changes"; do
    [ -e "$parent/$f" ] && mv -f "$parent/$f" "$out/"
done
deb=$out/zorvik_${version}_${arch}.deb
echo "lintian $deb"
lintian --fail-on error "$deb"

# The package installed into a scratch root (its own dpkg database; the dependencies
# are this machine's): every file it lists is there, the programs answer from there
# (the installed tree finds its parts by relative paths), and it is removed without a
# file left behind.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorvik-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "deb: $*" >&2
    exit 1
}
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --log=/dev/null -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log" >&2; fail "dpkg -i into a scratch root failed"; }
dpkg --root="$root" -L zorvik >"$scratch/listed" || fail "the scratch root does not list the package"
while IFS= read -r path; do
    [ -e "$root$path" ] || fail "$path is listed but not installed"
done <"$scratch/listed"
for path in /usr/bin/zorvik /usr/lib/zorvik/zorvik /usr/lib/zorvik/libzorvikspell.so \
    /usr/share/applications/zorvik.desktop /usr/share/metainfo/io.github.zorvik.Zorvik.metainfo.xml; do
    grep -qxF "$path" "$scratch/listed" || fail "the package lacks $path"
done
for program in zorvik zorvik-check zorvik-proofing; do
    [ "$(HOME=$scratch "$root/usr/bin/$program" --version)" = "$program ${version%-*}" ] ||
        fail "$program --version from the scratch root"
done
dpkg --root="$root" --log=/dev/null -r zorvik >"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log" >&2; fail "dpkg -r from the scratch root failed"; }
left=$(find "$root" -not -type d -not -path "$root/var/lib/dpkg/*")
[ -z "$left" ] || fail "left after dpkg -r: $left"
echo "Built $deb: lintian without errors; installs into a scratch root, runs and is removed."
