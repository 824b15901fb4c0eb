#!/usr/bin/python3
"""A PC/SC reader with a contactless card for the IC reader tests.

Run inside a private network namespace (unshare -rn): the virtual reader driver of
pcscd (vsmartcard's vpcd) listens for its card on every address of the namespace, and the
namespace has only its own loopback. The program

  1. brings the namespace's loopback up,
  2. binds pcscd's socket at SOCKET (not the system's fixed path) and starts
     `pcscd --foreground --config DIR/reader.conf` handing it that socket the way
     systemd's socket activation does, so tests in parallel each have a daemon,
  3. plays the card: while a card lies on the reader it is connected to the driver's
     port and answers its frames (a two-byte big-endian length, then the bytes; one byte
     is a control code: 0 power off, 1 power on, 2 reset, 4 ATR request; anything longer a
     command APDU); taking the card away closes that link,
  4. takes commands on the control socket DIR/control, one a line, answered "ok" or
     "error ...":
       insert ATR_HEX ANSWER_HEX   a card with that ATR answering GET DATA (FF CA 00 00 00)
                                   with ANSWER_HEX (the IDm, then the status word)
       answer ANSWER_HEX           the card on the reader answers GET DATA anew
       remove                      takes the card away
  5. ends pcscd and itself when its standard input closes (the test process ended).

  cardemulator.py DIR SOCKET
"""

import os
import selectors
import socket
import subprocess
import sys

PORT = 0x8C7B
GET_DATA = bytes.fromhex("FFCA000000")
READER_CONF = """FRIENDLYNAME "PELOK Test Reader"
DEVICENAME   /dev/null:0x8C7B
LIBPATH      /usr/lib/pcsc/drivers/serial/libifdvpcd.so
CHANNELID    0x8C7B
"""


def start_pcscd(folder, socket_path):
    conf = os.path.join(folder, "reader.conf")
    with open(conf, "w") as f:
        f.write(READER_CONF)
    if os.path.exists(socket_path):
        os.unlink(socket_path)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(socket_path)
    os.chmod(socket_path, 0o666)
    listener.listen(32)
    log = open(os.path.join(folder, "pcscd.log"), "w")
    fd = listener.fileno()

    # pcscd takes a socket handed over as file descriptor 3 (LISTEN_FDS=1, LISTEN_PID its
    # own process) instead of making /run/pcscd/pcscd.comm.
    def hand_over():
        if fd != 3:
            os.dup2(fd, 3)
        os.set_inheritable(3, True)
        os.environ["LISTEN_FDS"] = "1"
        os.environ["LISTEN_PID"] = str(os.getpid())

    pcscd = subprocess.Popen(["/usr/sbin/pcscd", "--foreground", "--config", conf, "--debug"],
                             stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                             preexec_fn=hand_over, close_fds=False)
    listener.close()
    return pcscd


class Card:
    def __init__(self, folder):
        self.selector = selectors.DefaultSelector()
        self.link = None
        self.buffer = b""
        self.atr = None
        self.answer = None
        control_path = os.path.join(folder, "control")
        if os.path.exists(control_path):
            os.unlink(control_path)
        self.control = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.control.bind(control_path)
        self.control.listen(4)
        self.selector.register(self.control, selectors.EVENT_READ, self.on_control)
        self.selector.register(sys.stdin, selectors.EVENT_READ, self.on_stdin)
        self.running = True

    def connect(self):
        self.disconnect()
        self.link = socket.create_connection(("127.0.0.1", PORT), timeout=5)
        self.link.settimeout(None)
        self.selector.register(self.link, selectors.EVENT_READ, self.on_link)

    def disconnect(self):
        if self.link:
            self.selector.unregister(self.link)
            self.link.close()
            self.link = None
            self.buffer = b""

    def on_link(self, link):
        data = link.recv(4096)
        if not data:
            self.disconnect()
            return
        self.buffer += data
        while len(self.buffer) >= 2:
            size = int.from_bytes(self.buffer[:2], "big")
            if len(self.buffer) < 2 + size:
                break
            frame = self.buffer[2:2 + size]
            self.buffer = self.buffer[2 + size:]
            reply = self.answer_frame(frame)
            if reply is not None:
                link.sendall(len(reply).to_bytes(2, "big") + reply)

    def answer_frame(self, frame):
        if len(frame) == 1:
            return self.atr if frame[0] == 4 else None
        if frame == GET_DATA:
            return self.answer
        return bytes.fromhex("6D00")

    def on_control(self, sock):
        conn, _ = sock.accept()
        conn.setblocking(True)
        with conn, conn.makefile("rw") as stream:
            for line in stream:
                stream.write(self.command(line.split()) + "\n")
                stream.flush()

    def on_stdin(self, stream):
        if not os.read(stream.fileno(), 4096):
            self.running = False

    def command(self, words):
        try:
            if words[:1] == ["insert"] and len(words) == 3:
                atr, answer = bytes.fromhex(words[1]), bytes.fromhex(words[2])
                self.atr, self.answer = atr, answer
                self.connect()
            elif words[:1] == ["answer"] and len(words) == 2:
                self.answer = bytes.fromhex(words[1])
            elif words == ["remove"]:
                self.disconnect()
                self.atr = None
            else:
                return "error unknown command"
        except (ValueError, OSError) as error:
            return "error " + str(error)
        return "ok"

    def run(self):
        while self.running:
            for key, _ in self.selector.select():
                key.data(key.fileobj)


def main():
    folder, socket_path = sys.argv[1], sys.argv[2]
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    card = Card(folder)
    pcscd = start_pcscd(folder, socket_path)
    print("ready", flush=True)
    try:
        card.run()
    finally:
        card.disconnect()
        pcscd.terminate()
        try:
            pcscd.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pcscd.kill()


if __name__ == "__main__":
    main()
