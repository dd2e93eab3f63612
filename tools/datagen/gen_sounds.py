#!/usr/bin/env python3
"""Synthesises the program's sound effects into <data>/sounds/.

Every sound is built from oscillators, filtered noise and envelopes; the
output is mono 16-bit PCM WAV at 22050 Hz (a few long, dull ones at 11025 Hz).
Engine loops repeat seamlessly: all their tones complete whole cycles in the
loop and their noise is filtered around the loop.

Usage: gen_sounds.py <data directory>
Only the Python 3 standard library is needed.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
LOW_RATE = 11025
TWO_PI = 2.0 * math.pi


def write(directory, name, samples, rate=RATE, peak=0.9):
    """Normalises to `peak` and writes a 16-bit mono WAV file."""
    top = max(1e-9, max(abs(s) for s in samples))
    scale = peak / top * 32767.0
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * scale))))) for s in samples)
    with wave.open(os.path.join(directory, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def noise(n, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff, rate=RATE, circular=False):
    """One-pole low-pass; circular filtering makes a loop wrap without a click."""
    a = math.exp(-TWO_PI * cutoff / rate)
    y = [0.0] * len(x)
    prev = 0.0
    if circular:
        for s in x:  # run once to settle the state at the loop's end
            prev = (1 - a) * s + a * prev
    for i, s in enumerate(x):
        prev = (1 - a) * s + a * prev
        y[i] = prev
    return y


def lowpass2(x, cutoff, rate=RATE, circular=False):
    return lowpass(lowpass(x, cutoff, rate, circular), cutoff, rate, circular)


def highpass(x, cutoff, rate=RATE):
    lp = lowpass(x, cutoff, rate)
    return [a - b for a, b in zip(x, lp)]


def envelope(n, attack, decay_time, rate=RATE, hold=0.0):
    """Linear attack, optional hold, exponential decay (times in seconds)."""
    out = []
    a_n = max(1, int(attack * rate))
    h_n = int(hold * rate)
    for i in range(n):
        if i < a_n:
            out.append(i / a_n)
        elif i < a_n + h_n:
            out.append(1.0)
        else:
            out.append(math.exp(-(i - a_n - h_n) / (decay_time * rate)))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def scale(x, k):
    return [s * k for s in x]


def mul(a, b):
    return [p * q for p, q in zip(a, b)]


def tone(n, freq, rate=RATE, phase=0.0, shape="sine"):
    out = []
    for i in range(n):
        p = (phase + freq * i / rate) % 1.0
        if shape == "sine":
            out.append(math.sin(TWO_PI * p))
        elif shape == "square":
            out.append(1.0 if p < 0.5 else -1.0)
        elif shape == "saw":
            out.append(2.0 * p - 1.0)
        else:
            out.append(1.0 - 4.0 * abs(p - 0.5))
    return out


def sweep(n, f0, f1, rate=RATE, shape="sine"):
    out, p = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / max(1, n - 1)
        p = (p + f / rate) % 1.0
        out.append(math.sin(TWO_PI * p) if shape == "sine" else (1.0 if p < 0.5 else -1.0))
    return out


def silence(n):
    return [0.0] * n


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def secs(t, rate=RATE):
    return int(t * rate)


# --- impacts and landings -------------------------------------------------------------

def thud(weight, seed):
    n = secs(0.35 + 0.5 * weight)
    body = mul(lowpass2(noise(n, seed), 180 + 200 * (1 - weight)), envelope(n, 0.003, 0.05 + 0.15 * weight))
    knock = mul(sweep(n, 90 + 60 * (1 - weight), 40), envelope(n, 0.002, 0.04 + 0.1 * weight))
    rattle = mul(highpass(noise(n, seed + 1), 1500), envelope(n, 0.001, 0.02 + 0.03 * weight))
    return mix(scale(body, 1.0), scale(knock, 0.8), scale(rattle, 0.25 * weight))


def skid(duration, squeal_freq, seed, grit=0.5):
    n = secs(duration)
    env = envelope(n, 0.03, duration * 0.35, hold=duration * 0.25)
    wobble = [1.0 + 0.03 * math.sin(TWO_PI * 7 * i / RATE) for i in range(n)]
    squeal, p = [], 0.0
    for i in range(n):
        p = (p + squeal_freq * wobble[i] / RATE) % 1.0
        squeal.append(math.sin(TWO_PI * p) + 0.3 * math.sin(2 * TWO_PI * p))
    scrape = lowpass(highpass(noise(n, seed), 600), 4000)
    return mul(mix(scale(squeal, 1.0 - grit), scale(scrape, grit * 1.5)), env)


def ski_scrape(duration, seed):
    n = secs(duration)
    scrape = lowpass(highpass(noise(n, seed), 300), 2500)
    chatter = [0.6 + 0.4 * math.sin(TWO_PI * 23 * i / RATE) for i in range(n)]
    return mul(mul(scrape, chatter), envelope(n, 0.02, duration * 0.4, hold=duration * 0.2))


def crash(duration, seed, metal=1.0):
    n = secs(duration)
    boom = mul(lowpass2(noise(n, seed), 120), envelope(n, 0.005, 0.5))
    crunch = mul(lowpass(highpass(noise(n, seed + 1), 400), 5000), envelope(n, 0.002, 0.25))
    rng = random.Random(seed + 2)
    clangs = silence(n)
    for _ in range(int(8 * metal)):
        start = rng.randint(0, n // 2)
        f = rng.uniform(300, 1400)
        m = secs(rng.uniform(0.2, 0.6))
        c = mul(tone(m, f), envelope(m, 0.001, 0.08))
        c2 = mul(tone(m, f * 2.76), envelope(m, 0.001, 0.05))
        for i in range(m):
            if start + i < n:
                clangs[start + i] += 0.35 * c[i] + 0.2 * c2[i]
    debris = silence(n)
    for _ in range(30):
        start = rng.randint(n // 5, n - secs(0.05))
        m = secs(0.04)
        d = mul(highpass(noise(m, rng.randint(0, 10**6)), 2000), envelope(m, 0.001, 0.01))
        for i in range(m):
            debris[start + i] += 0.3 * d[i]
    return mix(scale(boom, 1.2), crunch, scale(clangs, metal), debris)


def splash(duration, size, seed):
    n = secs(duration)
    body = mul(lowpass(highpass(noise(n, seed), 200), 3000 + 2000 * (1 - size)), envelope(n, 0.01, duration * 0.3))
    plunge = mul(sweep(n, 180 * (1.5 - size), 50), envelope(n, 0.002, 0.08 + 0.1 * size))
    rng = random.Random(seed + 3)
    drops = silence(n)
    for _ in range(int(40 * size) + 10):
        start = rng.randint(secs(0.1), n - secs(0.03))
        m = secs(0.02)
        f0 = rng.uniform(600, 1800)
        d = mul(sweep(m, f0, f0 * 1.8), envelope(m, 0.001, 0.006))
        for i in range(m):
            drops[start + i] += 0.25 * d[i]
    return mix(body, scale(plunge, 0.8 * size), drops)


def thunder(duration, loudness, seed):
    """Long rumble at the low rate: cracks early, rolling low noise after."""
    n = secs(duration, LOW_RATE)
    rumble = lowpass2(noise(n, seed), 90, LOW_RATE)
    rng = random.Random(seed + 1)
    rolls = [0.0] * n
    t = 0
    while t < n:
        length = secs(rng.uniform(0.3, 0.9), LOW_RATE)
        amp = rng.uniform(0.4, 1.0) * math.exp(-t / (n * 0.45))
        for i in range(length):
            if t + i < n:
                rolls[t + i] = max(rolls[t + i], amp * math.sin(math.pi * i / length))
        t += secs(rng.uniform(0.2, 0.6), LOW_RATE)
    crack_n = secs(0.25, LOW_RATE)
    crack = mul(lowpass(noise(crack_n, seed + 2), 2500, LOW_RATE), envelope(crack_n, 0.002, 0.06, LOW_RATE))
    fade = envelope(n, 0.05, duration * 0.35, LOW_RATE)
    body = mul(mul(rumble, rolls), fade)
    return mix(scale(body, 2.0), scale(crack, loudness * 0.6))


# --- machines ---------------------------------------------------------------------

def servo(duration, f_start, f_end, seed, thunk_at_end=True):
    n = secs(duration)
    motor = sweep(n, f_start, f_end, shape="square")
    motor = lowpass(motor, 1200)
    hum = lowpass(noise(n, seed), 800)
    env = [min(1.0, i / secs(0.05), (n - i) / secs(0.08)) for i in range(n)]
    body = mul(mix(scale(motor, 0.5), scale(hum, 0.4)), env)
    if thunk_at_end:
        body = concat(body, scale(thud(0.4, seed + 7), 0.7))
    return body


def door(opening, seed):
    n = secs(0.9)
    slide = mul(lowpass(highpass(noise(n, seed), 250), 1800), envelope(n, 0.05, 0.35, hold=0.3))
    rollers = [0.7 + 0.3 * math.sin(TWO_PI * 31 * i / RATE) for i in range(n)]
    slide = mul(slide, rollers)
    latch = scale(thud(0.25, seed + 1), 0.9)
    if opening:
        return concat(scale(latch[: secs(0.15)], 0.6), slide)
    return concat(slide, latch)


def beep_pattern(freq, on, off, repeats, shape="square"):
    out = []
    for _ in range(repeats):
        n = secs(on)
        b = lowpass(tone(n, freq, shape=shape), 3000)
        ramp = [min(1.0, i / 60.0, (n - i) / 60.0) for i in range(n)]
        out.extend(mul(b, ramp))
        out.extend(silence(secs(off)))
    return out


# --- engine loops ---------------------------------------------------------------------

def engine_loop(kind, inside, seed):
    """One second that repeats seamlessly. Pitch 1.0 is the normal running speed."""
    n = RATE  # tones use whole numbers of Hertz so the loop closes
    t = [i / RATE for i in range(n)]
    if kind == "turbine_heavy":
        blade_hz, blades_sharp, whine, rumble_cut = 17, 5.0, 1430, 160
    elif kind == "turbine_light":
        blade_hz, blades_sharp, whine, rumble_cut = 23, 4.0, 2210, 220
    elif kind == "twoblade":
        blade_hz, blades_sharp, whine, rumble_cut = 10, 8.0, 1190, 140
    elif kind == "coaxial":
        blade_hz, blades_sharp, whine, rumble_cut = 19, 4.0, 1610, 170
    elif kind == "tiltrotor":
        blade_hz, blades_sharp, whine, rumble_cut = 14, 3.0, 1870, 200
    else:  # piston
        blade_hz, blades_sharp, whine, rumble_cut = 11, 4.0, 0, 300
    # Blade slap: a sharp periodic pulse shaping low noise.
    pulse = [math.pow(0.5 + 0.5 * math.cos(TWO_PI * blade_hz * x), blades_sharp) for x in t]
    if kind == "coaxial":  # two rotors slightly out of step
        pulse = [max(p, 0.7 * math.pow(0.5 + 0.5 * math.cos(TWO_PI * blade_hz * x + 2.0), blades_sharp))
                 for p, x in zip(pulse, t)]
    slap_noise = lowpass2(noise(n, seed), rumble_cut * 3, circular=True)
    slap = mul(slap_noise, pulse)
    thump = mul(tone(n, blade_hz * 3), pulse)
    rumble = lowpass2(noise(n, seed + 1), rumble_cut, circular=True)
    parts = [scale(slap, 1.4), scale(thump, 0.6), scale(rumble, 1.2)]
    if whine:
        w = mix(tone(n, whine), scale(tone(n, whine * 2 + 3), 0.3))
        parts.append(scale(w, 0.10 if not inside else 0.16))
    if kind == "piston":
        firing = [math.pow(0.5 + 0.5 * math.cos(TWO_PI * 44 * x), 6.0) for x in t]
        bang = mul(lowpass(noise(n, seed + 2), 900, circular=True), firing)
        parts.append(scale(bang, 1.6))
        parts.append(scale(tone(n, 88, shape="saw"), 0.15))
    out = mix(*parts)
    if inside:  # the cabin muffles the slap and keeps the gearbox whine
        out = mix(lowpass(out, 700, circular=True), scale(tone(n, 310), 0.05))
    return out


def engine_start(seed):
    """Starter whine rising, light-off, rotor spinning up."""
    d = 5.0
    n = secs(d)
    starter = mul(sweep(n, 200, 1500), [min(1.0, i / secs(0.5)) * 0.25 for i in range(n)])
    lightoff = silence(secs(1.5)) + mul(lowpass(noise(secs(1.0), seed), 1200), envelope(secs(1.0), 0.05, 0.4))
    slap, p = [], 0.0
    rot_noise = lowpass2(noise(n, seed + 1), 400)
    for i in range(n):
        f = 17.0 * min(1.0, max(0.0, (i / n - 0.25) / 0.75)) ** 1.5
        p = (p + f / RATE) % 1.0
        slap.append(rot_noise[i] * (0.5 + 0.5 * math.cos(TWO_PI * p)) ** 4 * min(1.0, i / n * 2))
    return mix(starter, lightoff, scale(slap, 2.0))


def engine_shutdown(seed):
    d = 5.0
    n = secs(d)
    whine = mul(sweep(n, 1430, 200), [max(0.0, 1 - i / n) ** 1.5 * 0.2 for i in range(n)])
    slap, p = [], 0.0
    rot_noise = lowpass2(noise(n, seed + 1), 400)
    for i in range(n):
        k = 1 - i / n
        p = (p + 17.0 * k / RATE) % 1.0
        slap.append(rot_noise[i] * (0.5 + 0.5 * math.cos(TWO_PI * p)) ** 4 * k)
    return mix(whine, scale(slap, 2.0))


def chime(freqs, each):
    out = []
    for f in freqs:
        n = secs(each)
        out.extend(mul(mix(tone(n, f), scale(tone(n, f * 2), 0.3)), envelope(n, 0.005, each * 0.4)))
    return out


def shutter(seed):
    n = secs(0.12)
    click1 = mul(highpass(noise(n, seed), 1500), envelope(n, 0.001, 0.01))
    click2 = mul(highpass(noise(n, seed + 1), 1200), envelope(n, 0.001, 0.015))
    return concat(click1, silence(secs(0.05)), click2)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("Usage: gen_sounds.py <data directory>\n")
        return 2
    out = os.path.join(sys.argv[1], "sounds")
    os.makedirs(out, exist_ok=True)

    # The scene's eleven event sounds.
    write(out, "land_wheel_skid.wav", skid(0.8, 780, 1, grit=0.35))
    write(out, "land_ski_skid.wav", ski_scrape(0.9, 2))
    write(out, "land_ski.wav", mix(scale(thud(0.3, 3), 0.8), ski_scrape(0.4, 4)))
    write(out, "land_belly.wav", mix(thud(0.8, 5), scale(ski_scrape(1.4, 6), 1.2)))
    write(out, "thud_light.wav", thud(0.2, 7))
    write(out, "thud_medium.wav", thud(0.55, 8))
    write(out, "thud_heavy.wav", thud(1.0, 9))
    write(out, "crash_obstruction.wav", crash(1.8, 10, metal=1.3))
    write(out, "crash_ground.wav", crash(2.2, 11, metal=0.8))
    write(out, "splash_aircraft.wav", splash(2.0, 1.0, 12))
    write(out, "splash_human.wav", splash(0.8, 0.3, 13))

    # Program sounds.
    write(out, "screenshot.wav", shutter(20))
    write(out, "error.wav", beep_pattern(220, 0.12, 0.06, 2, shape="square"))
    write(out, "thunder_faint.wav", thunder(3.0, 0.3, 21), rate=LOW_RATE, peak=0.35)
    write(out, "thunder_moderate.wav", thunder(3.5, 0.6, 22), rate=LOW_RATE, peak=0.65)
    write(out, "thunder_loud.wav", thunder(4.0, 1.0, 23), rate=LOW_RATE, peak=0.95)
    write(out, "flir_on.wav", chime([880, 1320], 0.09))
    write(out, "flir_off.wav", chime([1320, 880], 0.09))
    write(out, "gear_down.wav", servo(1.6, 180, 120, 30))
    write(out, "gear_up.wav", servo(1.6, 120, 180, 31))
    write(out, "helicopter_engine_start.wav", engine_start(32), peak=0.8)
    write(out, "helicopter_engine_shutdown.wav", engine_shutdown(33), peak=0.8)

    # Aircraft sound sources.
    for kind, seed in (("turbine_heavy", 40), ("turbine_light", 42), ("twoblade", 44),
                       ("coaxial", 46), ("tiltrotor", 48), ("piston", 50)):
        write(out, "engine_%s_outside.wav" % kind, engine_loop(kind, False, seed), peak=0.8)
        write(out, "engine_%s_inside.wav" % kind, engine_loop(kind, True, seed), peak=0.8)
    write(out, "stall_warning.wav", beep_pattern(1000, 0.25, 0.25, 2, shape="triangle"))
    write(out, "overspeed_warning.wav", beep_pattern(1600, 0.1, 0.1, 5, shape="square"), peak=0.6)
    write(out, "door_open.wav", door(True, 60))
    write(out, "door_close.wav", door(False, 61))
    write(out, "air_brake_out.wav", servo(0.8, 260, 200, 62, thunk_at_end=False))
    write(out, "air_brake_in.wav", servo(0.8, 200, 260, 63, thunk_at_end=False))
    write(out, "hoist_motor.wav", servo(1.0, 300, 300, 64, thunk_at_end=False))
    write(out, "ship_engine.wav", lowpass2(mul(noise(RATE, 65), [0.6 + 0.4 * math.cos(TWO_PI * 6 * i / RATE) for i in range(RATE)]), 150, circular=True), peak=0.7)
    return 0


if __name__ == "__main__":
    sys.exit(main())
