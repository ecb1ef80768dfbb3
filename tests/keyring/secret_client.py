#!/usr/bin/python3
"""A keyring client for the tests: stores, finds, unlocks and locks through secretstorage
(which encrypts its session), or through raw D-Bus calls in a plain session.

  secret_client.py dh|plain store LABEL SECRET KEY=VALUE...
  secret_client.py dh|plain lookup KEY=VALUE...        prints each secret found, one a line
  secret_client.py plain create LABEL HEX KEY=VALUE...   the secret as hexadecimal bytes
  secret_client.py plain set-secret HEX KEY=VALUE...    changes the items found
  secret_client.py plain set-label LABEL KEY=VALUE...
  secret_client.py plain set-attributes KEY=VALUE NEW=VALUE...   finds by the first pair
  secret_client.py dh unlock                          prints "dismissed" or "unlocked"
  secret_client.py dh lock
"""
import sys

import secretstorage
from jeepney import DBusAddress, HeaderFields, new_method_call
from jeepney.io.blocking import open_dbus_connection

SERVICE = DBusAddress("/org/freedesktop/secrets", bus_name="org.freedesktop.secrets",
                      interface="org.freedesktop.Secret.Service")


def attributes(pairs):
    return dict(pair.split("=", 1) for pair in pairs)


def call(connection, address, method, signature, *body):
    reply = connection.send_and_get_reply(new_method_call(address, method, signature, body))
    if reply.header.message_type.name == "error":
        raise SystemExit("error: %s: %s" % (reply.header.fields.get(HeaderFields.error_name),
                                            " ".join(str(part) for part in reply.body)))
    return reply.body


def create(connection, session, collection, label, secret, pairs):
    properties = {"org.freedesktop.Secret.Item.Label": ("s", label),
                  "org.freedesktop.Secret.Item.Attributes": ("a{ss}", attributes(pairs))}
    address = DBusAddress(collection, bus_name="org.freedesktop.secrets",
                          interface="org.freedesktop.Secret.Collection")
    call(connection, address, "CreateItem", "a{sv}(oayays)b", properties,
         (session, b"", secret, "text/plain"), True)


def change(connection, session, command, arguments):
    """Changes each item the attributes find: its secret, label or attributes."""
    value, found = (arguments[1:], arguments[:1]) if command == "set-attributes" else (
        arguments[0], arguments[1:])
    unlocked, _ = call(connection, SERVICE, "SearchItems", "a{ss}", attributes(found))
    for path in unlocked:
        item = DBusAddress(path, bus_name="org.freedesktop.secrets",
                           interface="org.freedesktop.Secret.Item")
        properties = DBusAddress(path, bus_name="org.freedesktop.secrets",
                                 interface="org.freedesktop.DBus.Properties")
        if command == "set-secret":
            call(connection, item, "SetSecret", "(oayays)",
                 (session, b"", bytes.fromhex(value), "text/plain"))
        elif command == "set-label":
            call(connection, properties, "Set", "ssv", "org.freedesktop.Secret.Item", "Label",
                 ("s", value))
        else:
            call(connection, properties, "Set", "ssv", "org.freedesktop.Secret.Item",
                 "Attributes", ("a{ss}", attributes(value)))


def plain(command, arguments):
    connection = open_dbus_connection(bus="SESSION")
    _, session = call(connection, SERVICE, "OpenSession", "sv", "plain", ("s", ""))
    (collection,) = call(connection, SERVICE, "ReadAlias", "s", "default")
    if command == "store":
        create(connection, session, collection, arguments[0], arguments[1].encode(),
               arguments[2:])
    elif command == "create":
        create(connection, session, collection, arguments[0], bytes.fromhex(arguments[1]),
               arguments[2:])
    elif command.startswith("set-"):
        change(connection, session, command, arguments)
    else:
        unlocked, _ = call(connection, SERVICE, "SearchItems", "a{ss}", attributes(arguments))
        (secrets,) = call(connection, SERVICE, "GetSecrets", "aoo", unlocked, session)
        for path in unlocked:
            print(secrets[path][2].decode())


def encrypted(command, arguments):
    connection = secretstorage.dbus_init()
    collection = secretstorage.get_default_collection(connection)
    if command == "store":
        collection.create_item(arguments[0], attributes(arguments[2:]), arguments[1].encode(),
                               replace=True)
    elif command == "lookup":
        for item in collection.search_items(attributes(arguments)):
            print(item.get_secret().decode())
    elif command == "unlock":
        print("dismissed" if collection.unlock() else "unlocked")
    elif command == "lock":
        collection.lock()


def main():
    algorithm, command, arguments = sys.argv[1], sys.argv[2], sys.argv[3:]
    (plain if algorithm == "plain" else encrypted)(command, arguments)


if __name__ == "__main__":
    main()
