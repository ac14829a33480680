#!/bin/sh
# Builds, afresh, folders holding Unix symbolic links that lead out of them:
#   outside/keep.tmp, outside/inner/keep.tmp   must survive every clean
#   walk/sub/junk.tmp                          ordinary junk
#   walk/dir_link -> ../outside                a link to a folder
#   tree/...                                   the same again, for try_delete
#   walk/sub/file_link.tmp -> ../../outside/keep.tmp
#                                              a link to a file, with a junk name:
#                                              Wine lists it as a plain file
#   twin/Root/thesis.bak -> ../root/thesis.bak a link into a folder whose name
#                                              differs only in letter case
#   named-<user> -> named-target-<user>        a link to a folder, as a folder
#                                              the user names can be (one for
#                                              each test executable using it)
#   node_modules -> outside                    a link named as an exclusion
#   gone/a.bak, gone/z.bak -> m.bak            links to a file that the test
#                                              writes and a clean deletes first
set -eu
dir=$1
rm -rf "$dir"
mkdir -p "$dir/outside/inner"
echo keep > "$dir/outside/keep.tmp"
echo keep > "$dir/outside/inner/keep.tmp"
for root in walk tree; do
  mkdir -p "$dir/$root/sub"
  echo junk > "$dir/$root/sub/junk.tmp"
  ln -s ../outside "$dir/$root/dir_link"
  ln -s ../../outside "$dir/$root/sub/deep_link"
  ln -s ../../outside/keep.tmp "$dir/$root/sub/file_link.tmp"
done
mkdir -p "$dir/twin/Root" "$dir/twin/root"
echo keep > "$dir/twin/root/thesis.bak"
ln -s ../root/thesis.bak "$dir/twin/Root/thesis.bak"
for user in engine module console window; do
  mkdir -p "$dir/named-target-$user"
  ln -s "named-target-$user" "$dir/named-$user"
done
ln -s outside "$dir/node_modules"
mkdir -p "$dir/gone"
ln -s m.bak "$dir/gone/a.bak"
ln -s m.bak "$dir/gone/z.bak"
