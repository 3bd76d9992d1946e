#!/usr/bin/env python3
"""Writes the generated data files that the golden outputs are taken on.

    tests/golden/generate.py DIR

Both are code page 437 data files (neither starts with the UTF-8 mark)
of every kind of byte: text, bars, control bytes, bytes above 0x7F
(some of them in the shapes UTF-8 would give them), NULs, lone CRs,
bare LFs, lines of about the lengths where the readers' buffers end,
and a Ctrl-Z with entries after it. near-mark.dat starts with two of
the mark's three bytes. The same seed always gives the same files.
"""
import random
import sys


def entry(rng):
    kind = rng.random()
    parts = []
    length = rng.choice([0, 1, 2, 3, 5, 10, 30, 50, 60, 68, 69, 70, 71, 72, 73, 80, 100, 150])
    while sum(len(p) for p in parts) < length:
        pick = rng.random()
        if pick < 0.55:
            parts.append(bytes([rng.randrange(0x20, 0x7F)]))
        elif pick < 0.62:
            parts.append(b' ')
        elif pick < 0.70:
            parts.append(b'|')
        elif pick < 0.80:
            parts.append(bytes([rng.randrange(0x80, 0x100)]))
        elif pick < 0.86:
            parts.append(rng.choice(['é', '’', '中', 'Ж', '€', '😀']).encode('utf-8'))
        elif pick < 0.92:
            parts.append(bytes([rng.choice([1, 7, 8, 9, 0x0B, 0x0C, 0x1B, 0x7F])]))
        elif pick < 0.94:
            parts.append(b'\0')
        elif pick < 0.96:
            parts.append(b'\r')
        else:
            parts.append(b'||')
    if kind < 0.04:
        parts = [b'|' * rng.randrange(15, 25)]
    ending = b'\n' if rng.random() < 0.15 else b'\r\n'
    return b''.join(parts) + ending


def long_line(rng, length):
    letters = bytes(rng.randrange(0x61, 0x7B) for _ in range(length))
    return letters + b'\r\n'


def generated(rng):
    out = bytearray()
    for i in range(250):
        out += entry(rng)
        if i in (60, 180):
            # About where each reader's buffer ends: 1023, 4095 and
            # 1024 bytes in all, CR LF counted or not.
            for length in (1021, 1022, 1023, 1024, 2000, 4093, 4094, 4095, 4096, 5000):
                out += long_line(rng, length)
    out += b'\r\n\r\n'
    out += b'last of the tools\r\n\x1a'
    out += b'after the Ctrl-Z: the viewer still reads this\r\n'
    return bytes(out)


def near_mark(rng):
    out = bytearray(b'\xef\xbbnot a mark: code page 437\r\n')
    for _ in range(60):
        out += entry(rng)
    out += 'caf\u00e9 \u2014 na\u00efve, as an editor wrote it'.encode('utf-8') + b'\r\n'
    return bytes(out)


def main():
    folder = sys.argv[1]
    with open(folder + '/generated.dat', 'wb') as f:
        f.write(generated(random.Random(22)))
    with open(folder + '/near-mark.dat', 'wb') as f:
        f.write(near_mark(random.Random(23)))


main()
