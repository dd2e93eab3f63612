# Sourced by scripts/test.sh and scripts/fuzz.sh: what a fuzz target needs
# beyond the common libFuzzer options. Run from the source root.

# Targets that draw: they need an X display with GLX and run under a private
# Xvfb; a hang in a loader or a drawer is a finding after this many seconds
# on one input.
FUZZ_DISPLAY_TARGETS="scene_frame"
FUZZ_DRAW_TIMEOUT=20

# Prints the command words that start target $1 (a wrapper, if any).
fuzz_target_runner() {
  case " $FUZZ_DISPLAY_TARGETS " in
    *" $1 "*) echo "tests/with-xvfb.sh" ;;
  esac
}

# Prints the target's own options: its dictionary fuzz/<name>.dict when there
# is one, and the time limit per input of the targets that draw.
fuzz_target_args() {
  [ -f "fuzz/$1.dict" ] && echo "-dict=fuzz/$1.dict"
  case " $FUZZ_DISPLAY_TARGETS " in
    *" $1 "*) echo "-timeout=$FUZZ_DRAW_TIMEOUT" ;;
  esac
  return 0
}
