# Sourced by the scripts that need a screen: an Xvfb of their own on a display
# that no other X server holds (Xvfb picks it and says which once it is up).
#   start_display <log file>   exports DISPLAY, or fails with Xvfb's own words
#   stop_display
start_display() {
  local log=$1 number_file
  mkdir -p "$(dirname "$log")"
  number_file=$(mktemp "${TMPDIR:-/tmp}/vek-display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
  xvfb_pid=$!
  local tries=0
  while ! grep -q '^[0-9][0-9]*$' "$number_file" 2>/dev/null; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $tries -ge 200 ]; then
      echo "Xvfb did not come up (see $log):" >&2
      cat "$log" >&2
      rm -f "$number_file"
      stop_display
      return 1
    fi
    tries=$((tries + 1))
    sleep 0.05
  done
  DISPLAY=:$(cat "$number_file")
  export DISPLAY
  rm -f "$number_file"
}

stop_display() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
