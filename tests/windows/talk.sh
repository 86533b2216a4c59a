# Talking with a program line by line, sourced by the Windows tests:
#   talk_start DIR COMMAND...   runs COMMAND in the background, its standard
#                               input from fd $TALK_IN, its standard output
#                               (and errors) to fd $TALK_OUT; $TALK_PID is it
#   talk_end                    closes both and waits for it; returns its status
# Named pipes rather than a coprocess: their ends stay open until talk_end,
# however soon the program ends, so its last lines can still be read.
TALK_IN=
TALK_OUT=
TALK_PID=
TALK_COUNT=0

talk_start() {
  local dir=$1
  shift
  TALK_COUNT=$((TALK_COUNT + 1))
  local to="$dir/talk-$TALK_COUNT-in" from="$dir/talk-$TALK_COUNT-out"
  mkfifo "$to" "$from"
  "$@" <"$to" >"$from" 2>&1 &
  TALK_PID=$!
  # In the order the program opens them, so that neither side waits forever.
  exec {TALK_IN}>"$to" {TALK_OUT}<"$from"
}

talk_end() {
  local status=0
  exec {TALK_IN}>&- {TALK_OUT}<&-
  wait "$TALK_PID" || status=$?
  return "$status"
}
