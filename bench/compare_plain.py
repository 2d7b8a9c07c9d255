#!/usr/bin/env python3
"""What a user would otherwise write for hashchain-compare --csv: split the
files into words, keep the distinct ones in a dict, and count the buckets of
each hash at each size. Its integer columns match hashchain-compare's byte
for byte; its floating-point columns are printed with repr.

Usage: bench/compare_plain.py SIZES FILE...   (SIZES: comma-separated numbers)
"""
import math
import sys


def signed_byte(b):
    return b - 256 if b >= 128 else b


def fold(word):
    total = 0
    for i, b in enumerate(word):
        total = (total + ((signed_byte(b) & 0xFFFFFFFF) << (8 * (i % 4)))) & 0xFFFFFFFF
    return total


def my_hash(word, n):
    return fold(word) % n


def my_hash2(word, n):
    total = sum(signed_byte(b) for b in word) & 0xFFFFFFFF
    square = (total * (total + 6) + 9) & 0xFFFFFFFF
    dividend = square - (1 << 32) if square >= 1 << 31 else square
    remainder = abs(dividend) % n  # truncated toward zero, as in C
    return -remainder if dividend < 0 else remainder


def dividend2(word):
    total = sum(signed_byte(b) for b in word) & 0xFFFFFFFF
    square = (total * (total + 6) + 9) & 0xFFFFFFFF
    return square - (1 << 32) if square >= 1 << 31 else square


def squares_modulo(n):
    return len({x * x % n for x in range(n)})


def main():
    sizes = [int(s) for s in sys.argv[1].split(",")]
    words = 0
    keys = {}
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            for word in f.read().split():
                words += 1
                keys[word] = True
    print("size,hash,words,keys,load,used,empty,expected_empty,longest,uniformity,negative,uniformity_sd,"
          "lookup_cost,distinct_values,expected_distinct,reachable")
    distinct = {"myHash": len({fold(key) for key in keys}), "myHash2": len({dividend2(key) for key in keys})}
    expected_distinct = 2 ** 32 * (1 - (1 - 2 ** -32) ** len(keys))
    for n in sizes:
        for name, hash_function in (("myHash", my_hash), ("myHash2", my_hash2)):
            buckets = {}
            negative = 0
            for key in keys:
                index = hash_function(key, n)
                if index < 0:
                    negative += 1
                else:
                    buckets[index] = buckets.get(index, 0) + 1
            m = len(keys) - negative
            used = len(buckets)
            longest = max(buckets.values(), default=0)
            pairs = sum(b * (b + 1) // 2 for b in buckets.values())
            uniformity = repr(pairs / ((m / (2 * n)) * (m + 2 * n - 1))) if m else ""
            expected_empty = n * (1 - 1 / n) ** len(keys)
            p, key_pairs = 1 / n, m * (m - 1) / 2
            sd = repr(math.sqrt(key_pairs * p * (1 - p)) / (m + key_pairs * p)) if m else ""
            lookup_cost = repr(pairs / m) if m else ""
            reachable = n if name == "myHash" else squares_modulo(n)
            print("%d,%s,%d,%d,%r,%d,%d,%r,%d,%s,%d,%s,%s,%d,%r,%d" % (
                n, name, words, len(keys), len(keys) / n, used, n - used, expected_empty, longest, uniformity,
                negative, sd, lookup_cost, distinct[name], expected_distinct, reachable))


if __name__ == "__main__":
    main()
