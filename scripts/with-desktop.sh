#!/usr/bin/env bash
# Runs a command with a private X server and a private PulseAudio daemon (null sink "yinbiao_sink"),
# then stops both. Tests find them through DISPLAY and PULSE_SERVER. The screen holds the window
# whole even scaled for 192 dpi.
set -euo pipefail
work=$(mktemp -d /tmp/yinbiao-desktop.XXXXXX)
display_no=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$display_no" ] || [ -e "/tmp/.X$display_no-lock" ]; do display_no=$((display_no + 1)); done
Xvfb ":$display_no" -screen 0 1600x1200x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export PULSE_RUNTIME_PATH="$work/pulse" PULSE_STATE_PATH="$work/pulse-state"
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=file:"$work/pulse.log" \
  -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
  -L "module-null-sink sink_name=yinbiao_sink" \
  -L "module-always-sink" >/dev/null 2>&1 &
pulse_pid=$!
cleanup() {
  kill "$pulse_pid" "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=":$display_no" PULSE_SERVER="unix:$work/pulse/native"
for _ in $(seq 50); do
  xdpyinfo >/dev/null 2>&1 && pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start:"; cat "$work/pulse.log"; exit 1; }
pactl set-default-sink yinbiao_sink >/dev/null 2>&1 || true
"$@"
