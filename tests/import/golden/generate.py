#!/usr/bin/env python3
# Writes generated.txt, a collection in the fortune format of random
# entries made of every kind of text the import meets: ASCII words,
# accented letters, curly quotes and dashes that code page 437 has no
# form for, Cyrillic, Greek, Chinese and Japanese, emoji, combining
# accents, tabs, bars, backspaces, controls, long words, lines of every
# length, and now and then an entry too tall for the screen.
import random

random.seed(437)
pieces = ["the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "and", "then", "some",
          "caf\u00e9", "na\u00efve", "Stra\u00dfe", "\u2014", "\u201cquoted\u201d", "\u2026", "\u20ac5",
          "\u00bd", "\u2605", "\u0420\u0443\u043a\u043e\u043f\u0438\u0441\u0438", "\u03b3\u03bd\u1ff6\u03b8\u03b9",
          "\u4e2d\u6587\u6e2c\u8a66", "\u65e5\u672c\u8a9e\u3002", "\U0001F600", "\U0001F44D\U0001F3FD", "e\u0301",
          "\t", "|", "\u00a0", "x" * 30, "a\bb", "_\bu", "\x01", "\x7f", "\ufeff", "\u3000", "long-hyphenated-word"]
out = []
size = 0
while size < 30000:
    lines = []
    count = 30 if random.random() < 0.03 else random.randint(1, 6)
    for _ in range(count):
        words = 20 if random.random() < 0.1 else random.randint(1, 12)
        indent = " " * random.choice([0, 0, 0, 2, 4, 8])
        lines.append(indent + " ".join(random.choice(pieces) for _ in range(words)))
    entry = "\n".join(lines) + "\n%\n"
    out.append(entry)
    size += len(entry.encode("utf-8"))
with open("generated.txt", "w", encoding="utf-8") as f:
    f.write("".join(out))
