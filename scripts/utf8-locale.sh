# Sourced by the scripts that build and start the game: Qt's tools and the game
# want a UTF-8 locale and warn in four lines under any other. A login that sets no
# locale (su -, a bare system) has C, which is plain ASCII; C.UTF-8, which every
# Debian has, takes its place; a UTF-8 locale of the user's, or one forced with
# LC_ALL, stays as it is.
#   . scripts/utf8-locale.sh
if [ -z "${LC_ALL:-}" ] && [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  export LANG=C.UTF-8
  unset LC_CTYPE
fi
