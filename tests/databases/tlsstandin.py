"""A stand-in of a database server that offers TLS, for the sign-in tests.

    tlsstandin.py CERT KEY LOG

Greets with the MySQL handshake offering TLS, takes the client's TLS request, completes the
TLS handshake with CERT and KEY, reads the client's sign-in inside TLS and refuses it. Each
connection adds one line to LOG: "tls <hex of the sign-in>", "plain <hex>" when the client
went on without TLS, or "failed <reason>". Prints "PORT <port>" once it listens."""

import socket
import ssl
import struct
import sys

cert, key, log = sys.argv[1:4]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)

# Protocol 41, TLS, transactions, secure connection, multi-statements and results, plug-in
# authentication.
CAPABILITIES = 0x1 | 0x8 | 0x200 | 0x800 | 0x2000 | 0x8000 | 0x10000 | 0x20000 | 0x80000


def packet(sequence, payload):
    return struct.pack("<I", len(payload))[:3] + bytes([sequence]) + payload


def receive(sock, size):
    data = b""
    while len(data) < size:
        part = sock.recv(size - len(data))
        if not part:
            raise EOFError("closed")
        data += part
    return data


def read_packet(sock):
    header = receive(sock, 4)
    return header[3], receive(sock, int.from_bytes(header[:3], "little"))


def greeting():
    return (b"\x0a" + b"5.5.5-10.11.0-MariaDB\0" + struct.pack("<I", 7) + b"abcdefgh\0" +
            struct.pack("<H", CAPABILITIES & 0xFFFF) + bytes([45]) + struct.pack("<H", 2) +
            struct.pack("<H", CAPABILITIES >> 16) + bytes([21]) + bytes(10) + b"ijklmnopqrst\0" +
            b"mysql_native_password\0")


def note(line):
    with open(log, "a") as f:
        f.write(line + "\n")


server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
print("PORT %d" % server.getsockname()[1], flush=True)
while True:
    connection, _ = server.accept()
    connection.settimeout(5)
    try:
        connection.sendall(packet(0, greeting()))
        sequence, body = read_packet(connection)
        if len(body) != 32:
            note("plain " + body.hex())
            continue
        secure = context.wrap_socket(connection, server_side=True)
        sequence, body = read_packet(secure)
        note("tls " + body.hex())
        secure.sendall(packet(sequence + 1, b"\xff\x15\x04#28000Access denied"))
        secure.close()
    except Exception as error:  # the client gave up: its reason is the test's to see
        note("failed " + type(error).__name__)
    finally:
        connection.close()
