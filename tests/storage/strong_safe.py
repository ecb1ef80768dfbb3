#!/usr/bin/env python3
"""An independent reader and writer of strong safes, written from docs/strong-format.md
with PyNaCl (libsodium) and zlib only, so the tests can check our files against it.

    strong_safe.py read SAFE PASSWORD            prints the safe's XML text (UTF-8)
    strong_safe.py write XMLFILE SAFE PASSWORD MEMORY_KIB PASSES
"""
import os
import struct
import sys
import zlib

from nacl import bindings as sodium

MAGIC = b"\x89CFS\r\n\x1a\n"
VERSION = 1
HEADER = struct.Struct("<8sBII16s24s")  # magic, version, memory KiB, passes, salt, nonce
TAG_SIZE = 16
MOST_MEMORY_KIB = 64 * 1024
MOST_PASSES = 100


def derive(password, memory_kib, passes, salt):
    return sodium.crypto_pwhash_alg(32, password.encode("utf-8"), salt, passes,
                                    memory_kib * 1024, sodium.crypto_pwhash_ALG_ARGON2ID13)


def read(path, password):
    data = open(path, "rb").read()
    if len(data) < HEADER.size + TAG_SIZE:
        sys.exit("too short")
    magic, version, memory_kib, passes, salt, nonce = HEADER.unpack_from(data)
    if magic != MAGIC or version != VERSION:
        sys.exit("not a strong safe of version 1")
    if not (8 <= memory_kib <= MOST_MEMORY_KIB and 1 <= passes <= MOST_PASSES):
        sys.exit("parameters beyond the limits")
    key = derive(password, memory_kib, passes, salt)
    header = data[:HEADER.size]
    payload = sodium.crypto_aead_xchacha20poly1305_ietf_decrypt(
        data[HEADER.size:], header, nonce, key)
    (length,) = struct.unpack_from("<Q", payload)
    text = zlib.decompress(payload[8:])
    if len(text) != length:
        sys.exit("length field does not match the text")
    sys.stdout.buffer.write(text)


def write(xml_path, path, password, memory_kib, passes):
    text = open(xml_path, "rb").read()
    salt = os.urandom(16)
    nonce = os.urandom(24)
    header = HEADER.pack(MAGIC, VERSION, memory_kib, passes, salt, nonce)
    payload = struct.pack("<Q", len(text)) + zlib.compress(text)
    key = derive(password, memory_kib, passes, salt)
    cipher = sodium.crypto_aead_xchacha20poly1305_ietf_encrypt(payload, header, nonce, key)
    open(path, "wb").write(header + cipher)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 7 and sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), int(sys.argv[6]))
    else:
        sys.exit(__doc__)
