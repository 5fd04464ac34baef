# Sourced by the scripts that build: SOURCE_DATE_EPOCH, the time stored in the
# Debian package, is the last commit's unless it is set already, so that one
# commit always makes the same package. Outside a git checkout CMake takes the
# changelog's date (packaging/CMakeLists.txt).
#   . scripts/source-date-epoch.sh SOURCE_FOLDER
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && [ -e "$1/.git" ] &&
  commit_time=$(git -C "$1" log -1 --format=%ct 2>/dev/null) && [ -n "$commit_time" ]; then
  export SOURCE_DATE_EPOCH=$commit_time
fi
unset commit_time
