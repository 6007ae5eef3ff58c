#!/usr/bin/env python3
"""A stand-in for SQL Server that speaks just enough TDS 7.4 for the client's link tests.

Listens on 127.0.0.1 at a port of its own choosing and prints "port N" first. Then it plays one
mode with every client and prints what it saw, one line each, as it happens:

  silent-before-login  accepts and never answers the PRELOGIN
  decline-encryption   answers the PRELOGIN with ENCRYPT_NOT_SUP; prints "login7" if a login
                       arrives all the same, and "closed" when the client goes
  refuse-login         TLS handshake, then refuses the login (error 18456, class 14)
  encrypt-off          answers the PRELOGIN with ENCRYPT_OFF, as a machine in the middle may make a
                       server seem to: the client encrypts its login alone, and everything after it
                       goes in the clear; then as hold
  silent-after-login   TLS handshake, accepts the login, then never answers a statement
  hold                 TLS handshake, accepts the login, answers every statement with DONE but
                       holds those holding --hold's text as a lock wait would: until the session's
                       SET LOCK_TIMEOUT passes (then error 1222), --release-after seconds pass
                       (then DONE), or the client cancels it

A statement is printed as "statement <its text>" ("plain statement" when it came unencrypted); a held
one as "held", a cancel as "attention".
Every connection is closed --give-up seconds after it came, so a client that never stops waiting
does not hold its test for ever; the peer ends when its standard input does (its test ended). The
certificate (--cert, --key) is one the test makes, signed by an authority the client trusts or not.
"""

import argparse
import os
import re
import socket
import ssl
import struct
import sys
import threading

PRELOGIN, LOGIN7, BATCH, RPC, ATTENTION, REPLY = 0x12, 0x10, 0x01, 0x03, 0x06, 0x04
ENCRYPT_OFF, ENCRYPT_ON, ENCRYPT_NOT_SUP = 0x00, 0x01, 0x02
DONE, DONEPROC, DONE_ERROR, DONE_COUNT, DONE_ATTN = 0xFD, 0xFE, 0x0002, 0x0010, 0x0020
SELECT_COMMAND = 0xC1
NVARCHAR = 0xE7
LATIN1_GENERAL_CI_AS = bytes([0x09, 0x04, 0xD0, 0x00, 0x34])

print_lock = threading.Lock()


def say(line):
    with print_lock:
        print(line, flush=True)


def later(seconds, call, *arguments):
    timer = threading.Timer(seconds, call, arguments)
    timer.daemon = True
    timer.start()
    return timer


def cut(sock):
    try:
        sock.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass


class Closed(Exception):
    pass


class Link:
    """TDS packets over the socket, inside TLS once the handshake is done."""

    def __init__(self, sock):
        self.sock = sock
        self.tls = None
        self.incoming = ssl.MemoryBIO()
        self.outgoing = ssl.MemoryBIO()

    def _recv(self):
        data = self.sock.recv(65536)
        if not data:
            raise Closed()
        return data

    def _read_plain(self, count):
        data = b""
        while len(data) < count:
            if self.tls is None:
                data += self._recv_exact_raw(count - len(data))
                continue
            try:
                data += self.tls.read(count - len(data))
            except ssl.SSLWantReadError:
                self.incoming.write(self._recv())
            except ssl.SSLError:
                raise Closed()
        return data

    def _recv_exact_raw(self, count):
        data = b""
        while len(data) < count:
            data += self._recv_some(count - len(data))
        return data

    def _recv_some(self, count):
        data = self.sock.recv(count)
        if not data:
            raise Closed()
        return data

    def read_message(self):
        """The next message: its packet type and the payload of all its packets."""
        payload = b""
        while True:
            header = self._read_plain(8)
            kind, status, length = header[0], header[1], struct.unpack(">H", header[2:4])[0]
            payload += self._read_plain(length - 8)
            if status & 0x01:
                return kind, payload

    def _packets(self, kind, payload):
        out = b""
        chunks = [payload[i:i + 4000] for i in range(0, len(payload), 4000)] or [b""]
        for number, chunk in enumerate(chunks, 1):
            last = number == len(chunks)
            out += struct.pack(">BBHHBB", kind, 1 if last else 0, len(chunk) + 8, 0, number % 256, 0) + chunk
        return out

    def send(self, kind, payload):
        data = self._packets(kind, payload)
        if self.tls is None:
            self.sock.sendall(data)
            return
        self.tls.write(data)
        self.sock.sendall(self.outgoing.read())

    def start_tls(self, context):
        """The handshake travels inside PRELOGIN packets; after it, TLS records go bare."""
        tls = context.wrap_bio(self.incoming, self.outgoing, server_side=True)
        while True:
            try:
                tls.do_handshake()
                break
            except ssl.SSLWantReadError:
                pending = self.outgoing.read()
                if pending:
                    self.sock.sendall(self._packets(PRELOGIN, pending))
                kind, payload = self.read_message()
                self.incoming.write(payload)
        pending = self.outgoing.read()
        if pending:
            self.sock.sendall(self._packets(PRELOGIN, pending))
        self.tls = tls


def prelogin_options(payload):
    options = {}
    at = 0
    while at < len(payload) and payload[at] != 0xFF:
        token, offset, length = struct.unpack(">BHH", payload[at:at + 5])
        options[token] = payload[offset:offset + length]
        at += 5
    return options


def prelogin_reply(encryption):
    fields = [(0x00, bytes([16, 0, 0x10, 0x00, 0, 0])), (0x01, bytes([encryption])), (0x02, b"\x00"),
              (0x03, b""), (0x04, b"\x00")]
    offset = 5 * len(fields) + 1
    head, body = b"", b""
    for token, data in fields:
        head += struct.pack(">BHH", token, offset + len(body), len(data))
        body += data
    return head + b"\xff" + body


def b_varchar(text):
    encoded = text.encode("utf-16-le")
    return bytes([len(text)]) + encoded


def us_varchar(text):
    return struct.pack("<H", len(text)) + text.encode("utf-16-le")


def done(status=0, token=DONE, command=0, count=0):
    return struct.pack("<BHHQ", token, status, command, count)


def one_text(column, value):
    """A result of one NVARCHAR(40) column and one row."""
    metadata = struct.pack("<BHIHBH", 0x81, 1, 0, 0, NVARCHAR, 80) + LATIN1_GENERAL_CI_AS + b_varchar(column)
    encoded = value.encode("utf-16-le")
    row = struct.pack("<BH", 0xD1, len(encoded)) + encoded
    return metadata + row + done(DONE_COUNT, DONE, SELECT_COMMAND, 1)


def error(number, severity, text):
    """An ERROR token; an error of class 14 or more ends what it answers."""
    body = struct.pack("<iBB", number, 1, severity) + us_varchar(text) + b_varchar("tds-peer") + b_varchar("") \
        + struct.pack("<i", 1)
    return struct.pack("<BH", 0xAA, len(body)) + body


def login_ack():
    database = b_varchar("finora") + b_varchar("master")
    change = struct.pack("<BHB", 0xE3, len(database) + 1, 1) + database
    body = bytes([1, 0x74, 0x00, 0x00, 0x04]) + b_varchar("Microsoft SQL Server") + bytes([16, 0, 0x10, 0x00])
    return change + struct.pack("<BH", 0xAD, len(body)) + body + done()


def statement_text(kind, payload):
    """The text of a batch, or the runs of plain text in an RPC's parameters."""
    if kind == BATCH and len(payload) >= 4:
        headers = struct.unpack("<I", payload[:4])[0]
        return payload[headers:].decode("utf-16-le", "replace")
    runs = []
    for start in (0, 1):
        text = payload[start:len(payload) - (len(payload) - start) % 2].decode("utf-16-le", "replace")
        runs += re.findall(r"[ -~]{4,}", text)
    return " ".join(runs)


class Peer:
    def __init__(self, arguments, context):
        self.mode = arguments.mode
        self.held = arguments.hold
        self.release_after = arguments.release_after
        self.give_up = arguments.give_up
        self.context = context

    def serve(self, sock):
        link = Link(sock)
        later(self.give_up, cut, sock)
        login_seen = False
        try:
            kind, payload = link.read_message()
            if self.mode == "silent-before-login":
                while True:
                    link.read_message()
            offered = prelogin_options(payload).get(0x01, b"\x02")[0]
            if self.mode == "decline-encryption" or offered == ENCRYPT_NOT_SUP:
                link.send(REPLY, prelogin_reply(ENCRYPT_NOT_SUP))
            else:
                link.send(REPLY, prelogin_reply(ENCRYPT_OFF if self.mode == "encrypt-off" else ENCRYPT_ON))
                link.start_tls(self.context)
            kind, payload = link.read_message()
            if kind == LOGIN7:
                login_seen = True
                say("login7")
            if self.mode == "encrypt-off":
                link.tls = None  # the login alone was encrypted
            if self.mode == "decline-encryption":
                while True:
                    link.read_message()
            if self.mode == "refuse-login":
                link.send(REPLY, error(18456, 14, "Login failed for user 'finora'.") + done(DONE_ERROR))
                return
            link.send(REPLY, login_ack())
            self.answer(link)
        except (Closed, OSError):
            pass
        finally:
            if self.mode == "decline-encryption":
                say("closed login7=%s" % ("yes" if login_seen else "no"))
            sock.close()

    def answer(self, link):
        lock_timeout = None
        held = []  # the timer that ends the statement being held
        send_lock = threading.Lock()

        def end_held(reply):
            with send_lock:
                if held:
                    held.pop().cancel()
                    link.send(REPLY, reply)

        while True:
            kind, payload = link.read_message()
            if kind == ATTENTION:
                say("attention")
                if self.mode == "hold":
                    end_held(done(DONE_ATTN))
                continue
            text = statement_text(kind, payload)
            say(("statement " if link.tls else "plain statement ") + " ".join(text.split()))
            setting = re.search(r"SET LOCK_TIMEOUT (-?\d+)", text)
            if setting:
                lock_timeout = int(setting.group(1)) / 1000.0
            if self.mode == "silent-after-login":
                say("held")
            elif self.held and self.held in text:
                say("held")
                if lock_timeout is not None and lock_timeout >= 0 and lock_timeout < self.release_after:
                    wait, reply = lock_timeout, error(1222, 16, "Lock request time out period exceeded.") \
                        + done(DONE_ERROR)
                else:
                    wait, reply = self.release_after, done()
                with send_lock:
                    held.append(later(wait, end_held, reply))
            else:
                with send_lock:
                    link.send(REPLY, done(0, DONEPROC if kind == RPC else DONE))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["silent-before-login", "decline-encryption", "refuse-login",
                                         "silent-after-login", "hold", "encrypt-off"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--hold", default="")
    parser.add_argument("--release-after", type=float, default=3600)
    parser.add_argument("--give-up", type=float, default=20)
    arguments = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    # SQL Server's TLS inside TDS 7.x: 1.2, with no tickets sent after the handshake.
    context.maximum_version = ssl.TLSVersion.TLSv1_2
    if arguments.cert:
        context.load_cert_chain(arguments.cert, arguments.key)
    peer = Peer(arguments, context)
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    say("port %d" % server.getsockname()[1])
    while True:
        client, _ = server.accept()
        threading.Thread(target=peer.serve, args=(client,), daemon=True).start()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
