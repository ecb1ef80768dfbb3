#!/usr/bin/env bash
# Makes the KeePass databases the KDBX tests read. KeePassXC writes every file (keepassxc-cli);
# python3-pykeepass only lays down the empty KDBX 4 databases whose cipher and key derivation
# keepassxc-cli cannot choose, and KeePassXC then rewrites them as it adds the entries.
# Every database's password is "pw". Run from this folder; the files are committed.
set -euo pipefail
cd "$(dirname "$0")"
password=pw

create_kdbx4() { # file cipher kdf-uuid-hex
    /usr/bin/python3 - "$@" <<'PY'
import sys, pykeepass
path, cipher, kdf = sys.argv[1], sys.argv[2], bytes.fromhex(sys.argv[3])
kp = pykeepass.create_database(path, password="pw")
header = kp.kdbx.header.value.dynamic_header
header.cipher_id.data = cipher
if cipher == "chacha20" or cipher == "twofish":
    header.encryption_iv.data = bytes(12 if cipher == "chacha20" else 16)
params = header.kdf_parameters.data.dict
params["$UUID"].value = kdf
if kdf.hex().startswith("c9d9f39a"):
    # AES-KDF: rounds and a seed in place of Argon2's fields.
    for name in ["I", "M", "P", "V"]:
        del params[name]
    from construct import Container
    params["R"] = Container(type=5, key="R", value=1000, next_byte=0)
    items = list(params.values())
    for item, following in zip(items, items[1:] + [None]):
        item.next_byte = following.type if following else 0
else:
    params["M"].value = 1024 * 1024
    params["I"].value = 2
    params["P"].value = 1
del kp.kdbx.header["data"]
kp.save()
PY
}

# keepassxc-cli derives keys for at least 100 ms; the tests' KDBX 3.1 files take fewer rounds.
fewer_rounds() { # file [key file]
    /usr/bin/python3 - "$@" <<'PY'
import sys, pykeepass
kp = pykeepass.PyKeePass(sys.argv[1], password="pw", keyfile=sys.argv[2] if len(sys.argv) > 2 else None)
kp.kdbx.header.value.dynamic_header.transform_rounds.data = 1000
# The header's hash in the XML would no longer match; KeePassXC writes a new one.
meta = kp.tree.find("Meta")
meta.remove(meta.find("HeaderHash"))
del kp.kdbx.header["data"]
kp.save()
PY
}

add_entries() { # file [key file]
    local key=()
    [ $# -gt 1 ] && key=(-k "$2")
    printf '%s\n%s\n' "$password" 'secret "one"' \
        | keepassxc-cli add -q "${key[@]}" -u alice --url https://one.example -p "$1" "Web One"
    printf '%s\n' "$password" | keepassxc-cli mkdir -q "${key[@]}" "$1" Banking
    printf '%s\n%s\n' "$password" 'bänk €' \
        | keepassxc-cli add -q "${key[@]}" -u bob --notes $'two\nlines' -p "$1" "Banking/Bank"
}

rm -f ./*.kdbx key-*

# KDBX 4: Argon2d with AES-256, Argon2id with ChaCha20, AES-KDF with Twofish.
create_kdbx4 kdbx4-argon2d-aes.kdbx aes256 ef636ddf8c29444b91f7a9a403e30a0c
create_kdbx4 kdbx4-argon2id-chacha20.kdbx chacha20 9e298b1956db4773b23dfc3ec6f0a1e6
create_kdbx4 kdbx4-aeskdf-twofish.kdbx twofish c9d9f39a628a4460bf740d08c18a4fea
for file in kdbx4-*.kdbx; do add_entries "$file"; done

# KDBX 3.1 with AES-KDF and AES-256, what keepassxc-cli makes by default.
printf '%s\n%s\n' "$password" "$password" | keepassxc-cli db-create -q -p -t 100 kdbx3-aeskdf-aes.kdbx
fewer_rounds kdbx3-aeskdf-aes.kdbx
add_entries kdbx3-aeskdf-aes.kdbx

# One database per kind of key file, each with the password too.
printf '<?xml version="1.0" encoding="utf-8"?>\n<KeyFile>\n  <Meta>\n    <Version>1.00</Version>\n  </Meta>\n  <Key>\n    <Data>AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=</Data>\n  </Key>\n</KeyFile>\n' > key-xml1.keyx
printf '0123456789abcdef0123456789abcdef' > key-raw32.key
printf '000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f' > key-hex64.key
printf 'any file at all serves as a key file\n' > key-hashed.key
# KeePassXC writes an XML key file of version 2 when the named file does not exist yet.
for kind in xml2 xml1 raw32 hex64 hashed; do
    keyfile=$(ls key-$kind.* 2>/dev/null || echo key-$kind.keyx)
    printf '%s\n%s\n' "$password" "$password" \
        | keepassxc-cli db-create -q -p -t 100 --set-key-file "$keyfile" "keyfile-$kind.kdbx"
    fewer_rounds "keyfile-$kind.kdbx" "$keyfile"
    printf '%s\n%s\n' "$password" 'keyed' \
        | keepassxc-cli add -q -k "$keyfile" -u carol -p "keyfile-$kind.kdbx" "Keyed"
done

# Nested groups, custom fields, TOTP, history, tags, expiry, an attachment and a Recycle Bin.
printf '%s\n%s\n' "$password" "$password" | keepassxc-cli import -q -p -t 100 rich.xml rich.kdbx
fewer_rounds rich.kdbx
printf '%s\n' "$password" | keepassxc-cli attachment-import -q rich.kdbx \
    "Internet/Example \"Shop\"" notes.txt attachment.txt

for file in ./*.kdbx; do
    key=()
    case "$file" in ./keyfile-*) kind=${file#./keyfile-}; key=(-k "$(ls key-${kind%.kdbx}.*)") ;; esac
    printf '%s\n' "$password" | keepassxc-cli ls -q -R "${key[@]}" "$file" >/dev/null
done
echo "made: $(ls ./*.kdbx | tr '\n' ' ')"
