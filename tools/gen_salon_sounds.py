#!/usr/bin/env python3
"""Synthesises the salon's sounds and writes them as 16-bit mono WAV files at 22050 Hz: the snip
of a cut, a coin on payment, a purchase, a refused tap, a new guest, the start of play, the tick
of a tap that speeds the guests up, and the music, a gentle loop of four bars.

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


def bells(length, gain, partials, notes):
    """Bell notes (start, frequency, attack, decay, level) over `length` seconds."""
    def s(t):
        return gain * sum(level * env(t - at, attack, decay) * tone(freq, t - at, partials)
                          for at, freq, attack, decay, level in notes)
    return render(length, s)


def guest():
    # a door chime: two soft bell notes, high then low
    return bells(1.0, 0.3, ((1, 1.0), (2.0, 0.3), (3.0, 0.1)),
                 [(0.0, 1318.5, 0.004, 0.3, 1.0), (0.22, 1046.5, 0.004, 0.45, 1.0)])


def start():
    # play begins: a soft rising fifth with a shimmer on top
    return bells(0.8, 0.32, ((1, 1.0), (2.0, 0.25), (3.0, 0.08)),
                 [(0.0, 783.99, 0.004, 0.18, 1.0), (0.09, 1174.66, 0.004, 0.35, 1.0), (0.16, 2349.3, 0.01, 0.25, 0.3)])


def tap():
    # a light, short wooden tick
    def s(t):
        return env(t, 0.0008, 0.012) * (tone(1760, t, ((1, 1.0), (2.3, 0.4))) * 0.5)
    return render(0.06, s)


def music():
    """Four bars at 84 beats a minute in C: a warm pad on each bar's chord, a soft plucked
    arpeggio in eighths and a round bass on the beats. Notes that ring past the end wrap to the
    start, so the loop has no seam."""
    beat = 60 / 84
    length = 16 * beat
    n = int(round(length * RATE))
    out = [0.0] * n

    def note(at, freq, dur, level, attack, decay, partials):
        i0 = int(at * RATE)
        for i in range(int(dur * RATE)):
            u = i / RATE
            e = min(1.0, u / attack) * math.exp(-u / decay)
            v = 0.0
            for k, a in partials:
                v += a * math.sin(2 * math.pi * freq * k * u)
            out[(i0 + i) % n] += level * e * v

    def hz(midi):
        return 440.0 * 2 ** ((midi - 69) / 12)
    # Cmaj7, Am7, Fmaj7, G6: root for the bass, the rest for the pad and the arpeggio
    chords = [(48, [60, 64, 67, 71]), (45, [57, 60, 64, 67]), (41, [57, 60, 64, 65]), (43, [59, 62, 64, 67])]
    pluck = ((1, 1.0), (2, 0.3), (3, 0.1))
    for bar, (root, tones) in enumerate(chords):
        t0 = bar * 4 * beat
        for m in tones:
            note(t0, hz(m), 4.6 * beat, 0.05, 0.6, 2.2, ((1, 1.0), (2, 0.15)))
        for k in range(8):
            m = (tones + [tones[1] + 12, tones[2] + 12])[[0, 2, 1, 3, 2, 4, 3, 5][k]]
            note(t0 + k * beat / 2, hz(m + 12), 1.2, 0.07, 0.004, 0.28, pluck)
        for k in range(4):
            note(t0 + k * beat, hz(root), 0.9, 0.12 if k % 2 == 0 else 0.08, 0.01, 0.35, ((1, 1.0), (2, 0.2)))
    return out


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
    sounds = {"Snip": snip(), "Coin": coin(), "Purchase": purchase(), "Refused": refused(), "Guest": guest(),
              "Start": start(), "Tap": tap(), "Music": music()}
    for name, samples in sounds.items():
        write(os.path.join(out, name + ".wav"), samples)
    print("wrote %d sounds to %s" % (len(sounds), os.path.normpath(out)))


if __name__ == "__main__":
    main()
