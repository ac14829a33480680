#!/bin/sh
# Builds, afresh, Unix links to files that Wine opens as their targets, where
# the target's path is told apart from the link's only by its drive or by
# trailing dots, blanks or letter case (Wine's drives are links in
# <prefix>/dosdevices; every target holds "keep"):
#   Z:<build>\drive-links\same\f.bak  -> C:<build>\drive-links\same\f.bak
#                                        the same path on another drive
#   C:\vek-drive-links\mapped\f.bak   -> Q:\vek-drive-links\mapped\f.bak
#                                        Q: a drive mapped to a folder of the build
#   C:\vek-drive-links\twins\D\       the root to clean, beside D., "D ", D.., d.
#     a.bak -> ..\D.\a.bak   b.bak -> "..\D \b.bak"   c.bak -> ..\D..\c.bak
#     e.bak -> ..\d.\e.bak   report.bak -> report.bak.   g.bak -> "g.bak "
# Each folder that is cleaned also holds a plain junk.bak.
# Usage: drive-links.sh <build folder> <wine prefix>
set -eu
build=$1
prefix=$2
links=$build/drive-links
c_side=$prefix/drive_c$links
fixtures=$prefix/drive_c/vek-drive-links
rm -rf "$links" "$c_side" "$fixtures"

mkdir -p "$links/same" "$c_side/same"
echo keep > "$c_side/same/f.bak"
ln -s "$c_side/same/f.bak" "$links/same/f.bak"

mkdir -p "$links/drive-q/vek-drive-links/mapped" "$fixtures/mapped"
ln -sfn "$links/drive-q" "$prefix/dosdevices/q:"
echo keep > "$links/drive-q/vek-drive-links/mapped/f.bak"
ln -s "$links/drive-q/vek-drive-links/mapped/f.bak" "$fixtures/mapped/f.bak"

twins=$fixtures/twins
mkdir -p "$twins/D" "$twins/D." "$twins/D " "$twins/D.." "$twins/d."
for pair in "a.bak:D." "b.bak:D " "c.bak:D.." "e.bak:d."; do
  name=${pair%%:*}
  folder=${pair#*:}
  echo keep > "$twins/$folder/$name"
  ln -s "../$folder/$name" "$twins/D/$name"
done
echo keep > "$twins/D/report.bak."
ln -s "report.bak." "$twins/D/report.bak"
echo keep > "$twins/D/g.bak "
ln -s "g.bak " "$twins/D/g.bak"

for folder in "$links/same" "$fixtures/mapped" "$twins/D"; do
  echo junk > "$folder/junk.bak"
done
