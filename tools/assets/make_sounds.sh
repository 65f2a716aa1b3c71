#!/bin/sh
# Synthesises the game's four sound effects with sox, as 16-bit mono WAVs.
# Usage: make_sounds.sh GOOD.wav BAD.wav CLICK.wav GO.wav
set -e
good=$1 bad=$2 click=$3 go=$4
rate="-r 22050 -c 1 -b 16"
tmp=$good.parts
rm -rf "$tmp"
mkdir -p "$tmp"

# Pick-up of a boost: a quick rising three-note chime (E6, G#6, B6 and the top E7).
note() { # name freq octave-above seconds fade-out
    sox -n $rate "$tmp/$1.wav" synth "$4" sine "$2" sine "$3" remix 1,2 fade q 0.004 "$4" "$5" gain -6
}
note g1 1318.5 2637.0 0.06 0.05
note g2 1661.2 3322.4 0.06 0.05
note g3 1975.5 3951.0 0.06 0.05
note g4 2637.0 5274.0 0.30 0.29
sox "$tmp/g1.wav" "$tmp/g2.wav" "$tmp/g3.wav" "$tmp/g4.wav" "$tmp/good_raw.wav"
sox "$tmp/good_raw.wav" $rate "$good" fade t 0 0.48 0.28 norm -0.5

# Pick-up of a loss: a sour falling buzz, two detuned saws sliding down.
sox -n $rate "$bad" synth 0.45 sawtooth 420-140 sawtooth 436-146 remix 1,2 \
    gain -6 lowpass 2200 tremolo 18 60 fade t 0.005 0.45 0.15 norm -0.5

# Menu click: a short woody tick.
sox -n $rate "$click" synth 0.035 square 1400 synth 0.035 sine mix 700 \
    gain -8 lowpass 4000 fade t 0.001 0.035 0.025 norm -1

# "Go": a bright major chord with a ringing tail (D6, F#6, A6, D7).
sox -n $rate -c 4 "$tmp/go4.wav" synth 0.7 triangle 1174.7 triangle 1480.0 triangle 1760.0 sine 2349.3
sox "$tmp/go4.wav" $rate "$go" remix 1,2,3,4 fade t 0.005 0.7 0.55 norm -0.5
rm -rf "$tmp"
