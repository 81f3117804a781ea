#!/usr/bin/env python3
"""Synthesises the salon's short sound effects and writes them as 16-bit mono WAV files at
22050 Hz: the snip of a cut, a coin on payment, a purchase, a refused tap and a new guest.

Standard library only; the noise comes from a fixed linear congruential sequence, so the output
is the same on every run. Run from anywhere:
    python3 tools/gen_salon_sounds.py [output folder]
The default output folder is assets/Resources/Audio next to this tool.
"""
import math
import os
import struct
import sys
import wave

GENERATOR = "tools/gen_salon_sounds.py (edit the generator, not this file)"

RATE = 22050


class Noise:
    def __init__(self, seed):
        self.x = seed

    def next(self):
        self.x = (self.x * 1103515245 + 12345) & 0x7FFFFFFF
        return self.x / 0x3FFFFFFF - 1.0


def env(t, attack, decay):
    """A quick rise and an exponential fall."""
    return min(1.0, t / attack) * math.exp(-t / decay) if t >= 0 else 0.0


def tone(freq, t, partials=((1, 1.0),)):
    return sum(a * math.sin(2 * math.pi * freq * k * t) for k, a in partials)


def render(length, fn):
    return [fn(i / RATE) for i in range(int(length * RATE))]


def snip():
    # two bright metallic clicks: a band of noise and a high ring, the second a little lower
    n = Noise(7)
    prev = [0.0]

    def s(t):
        out = 0.0
        for start, pitch in ((0.0, 5200), (0.07, 4300)):
            u = t - start
            if u >= 0:
                raw = n.next()
                hp = raw - prev[0] * 0.9
                prev[0] = raw
                out += env(u, 0.001, 0.012) * (0.6 * hp + 0.5 * tone(pitch, u))
        return out * 0.7
    return render(0.16, s)


def coin():
    # the classic two-step ping: B6 then E7, bell-like partials
    def s(t):
        bell = ((1, 1.0), (2.76, 0.25), (5.4, 0.08))
        a = env(t, 0.002, 0.05) * tone(1976, t, bell) if t < 0.07 else 0.0
        b = env(t - 0.07, 0.002, 0.16) * tone(2637, t - 0.07, bell)
        return 0.45 * (a + b)
    return render(0.5, s)


def purchase():
    # a rising major arpeggio with a soft square timbre
    notes = (523.25, 659.25, 783.99, 1046.5)

    def s(t):
        out = 0.0
        for k, f in enumerate(notes):
            u = t - 0.06 * k
            if u >= 0:
                out += env(u, 0.004, 0.12) * tone(f, u, ((1, 1.0), (3, 0.2), (5, 0.08)))
        return 0.3 * out
    return render(0.55, s)


def refused():
    # a short low double buzz
    def s(t):
        out = 0.0
        for start in (0.0, 0.1):
            u = t - start
            if 0 <= u < 0.08:
                sq = 1.0 if math.sin(2 * math.pi * 150 * u) >= 0 else -1.0
                out += env(u, 0.003, 0.05) * (0.5 * sq + 0.5 * math.sin(2 * math.pi * 150 * u))
        return 0.35 * out
    return render(0.22, s)


def guest():
    # a door chime: two soft bell notes, high then low
    def s(t):
        bell = ((1, 1.0), (2.0, 0.3), (3.0, 0.1))
        a = env(t, 0.004, 0.3) * tone(1318.5, t, bell)
        b = env(t - 0.22, 0.004, 0.45) * tone(1046.5, t - 0.22, bell)
        return 0.3 * (a + b)
    return render(1.0, s)


def write(path, samples):
    peak = max(1e-9, max(abs(x) for x in samples))
    gain = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, x * gain)) * 32767))) for x in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    # A LIST/INFO chunk naming the generator (ISFT, the software that wrote the file).
    text = GENERATOR.encode() + b"\0"
    text += b"\0" * (len(text) & 1)
    info = b"INFO" + b"ISFT" + struct.pack("<I", len(text)) + text
    with open(path, "r+b") as f:
        f.seek(0, 2)
        f.write(b"LIST" + struct.pack("<I", len(info)) + info)
        size = f.tell() - 8
        f.seek(4)
        f.write(struct.pack("<I", size))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Resources", "Audio")
    os.makedirs(out, exist_ok=True)
    sounds = {"Snip": snip(), "Coin": coin(), "Purchase": purchase(), "Refused": refused(), "Guest": guest()}
    for name, samples in sounds.items():
        write(os.path.join(out, name + ".wav"), samples)
    print("wrote %d sounds to %s" % (len(sounds), os.path.normpath(out)))


if __name__ == "__main__":
    main()
