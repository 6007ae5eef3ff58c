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
one as "held", a cancel as "attention". An RPC (a prepared statement, which FreeTDS sends as
sp_prepexec) is printed as "rpc <procedure> parameters=<count>" and, when it has a few, each
parameter as "parameter <n> <declared type> <its bytes in hex, or NULL>". An RPC of more parameters
than SQL Server takes (--most-parameters, 2100) is refused with error 8003, as the server does. The
login answer announces the database's collation (--collation), in whose code page FreeTDS would
convert a VARCHAR.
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
DONE, DONEPROC, DONE_ERROR, DONE_ATTN = 0xFD, 0xFE, 0x0002, 0x0020
LATIN1_GENERAL_CI_AS = bytes([0x09, 0x04, 0xD0, 0x00, 0x34])
# The database collations a login answer may announce (ENVCHANGE 7): FreeTDS converts VARCHAR
# texts into the code page each names.
COLLATIONS = {
    "latin1": LATIN1_GENERAL_CI_AS,  # SQL_Latin1_General_CP1_CI_AS, code page 1252
    "chinese": bytes([0x04, 0x08, 0xD0, 0x00, 0x00]),  # Chinese_PRC_CI_AS, code page 936
}
MOST_PRINTED, MOST_PRINTED_TEXT = 20, 2000
SP_PREPARE, SP_PREPEXEC = 11, 13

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


def error(number, severity, text):
    """An ERROR token; an error of class 14 or more ends what it answers."""
    body = struct.pack("<iBB", number, 1, severity) + us_varchar(text) + b_varchar("tds-peer") + b_varchar("") \
        + struct.pack("<i", 1)
    return struct.pack("<BH", 0xAA, len(body)) + body


def env_change(kind, new, old):
    return struct.pack("<BHB", 0xE3, len(new) + len(old) + 1, kind) + new + old


def login_ack(collation):
    change = env_change(1, b_varchar("finora"), b_varchar("master")) \
        + env_change(7, bytes([len(collation)]) + collation, b"\x00")
    body = bytes([1, 0x74, 0x00, 0x00, 0x04]) + b_varchar("Microsoft SQL Server") + bytes([15, 0, 0x07, 0xD0])
    return change + struct.pack("<BH", 0xAD, len(body)) + body + done()


class Reader:
    """Little-endian fields of a message, each read once."""

    def __init__(self, data, at=0):
        self.data, self.at = data, at

    def take(self, count):
        if self.at + count > len(self.data):
            raise ValueError("the message ends inside a field")
        part = self.data[self.at:self.at + count]
        self.at += count
        return part

    def number(self, form):
        return struct.unpack(form, self.take(struct.calcsize(form)))[0]

    def plp(self):
        """A value in chunks; None for NULL."""
        total = self.number("<Q")
        if total == 0xFFFFFFFFFFFFFFFF:
            return None
        value = b""
        while True:
            size = self.number("<I")
            if size == 0:
                return value
            value += self.take(size)


FIXED = {0x30: ("tinyint", 1), 0x32: ("bit", 1), 0x34: ("smallint", 2), 0x38: ("int", 4),
         0x3A: ("smalldatetime", 4), 0x3B: ("real", 4), 0x3C: ("money", 8), 0x3D: ("datetime", 8),
         0x3E: ("float", 8), 0x7A: ("smallmoney", 4), 0x7F: ("bigint", 8)}
BYTE_LENGTH = {0x26: "intn", 0x68: "bitn", 0x6D: "floatn", 0x6E: "moneyn", 0x6F: "datetimen", 0x24: "uniqueidentifier"}
SCALED = {0x29: "time", 0x2A: "datetime2", 0x2B: "datetimeoffset"}
SHORT_LENGTH = {0xA5: "varbinary", 0xAD: "binary", 0xA7: "varchar", 0xAF: "char", 0xE7: "nvarchar", 0xEF: "nchar"}
LONG_LENGTH = {0x22: "image", 0x23: "text", 0x63: "ntext"}
WITH_COLLATION = {0xA7, 0xAF, 0xE7, 0xEF, 0x23, 0x63}


def parameter(reader):
    """One RPC parameter: its declared type and its value's bytes (None for NULL)."""
    name = reader.take(reader.number("<B") * 2).decode("utf-16-le")
    reader.number("<B")  # status: by reference or not
    kind = reader.number("<B")
    if kind in FIXED:
        declared, size = FIXED[kind]
        return name, declared, reader.take(size)
    if kind in BYTE_LENGTH:
        declared = "%s(%d)" % (BYTE_LENGTH[kind], reader.number("<B"))
    elif kind in (0x6A, 0x6C):
        reader.number("<B")
        declared = "decimal(%d,%d)" % (reader.number("<B"), reader.number("<B"))
    elif kind == 0x28:
        declared = "date"
    elif kind in SCALED:
        declared = "%s(%d)" % (SCALED[kind], reader.number("<B"))
    elif kind in SHORT_LENGTH:
        most = reader.number("<H")
        if kind in WITH_COLLATION:
            reader.take(5)
        if most == 0xFFFF:
            return name, SHORT_LENGTH[kind] + "(max)", reader.plp()
        size = most // 2 if kind in (0xE7, 0xEF) else most
        length = reader.number("<H")
        return name, "%s(%d)" % (SHORT_LENGTH[kind], size), None if length == 0xFFFF else reader.take(length)
    elif kind in LONG_LENGTH:
        reader.number("<I")
        if kind in WITH_COLLATION:
            reader.take(5)
        length = reader.number("<i")
        return name, LONG_LENGTH[kind], None if length < 0 else reader.take(length)
    else:
        raise ValueError("type 0x%02X" % kind)
    length = reader.number("<B")
    return name, declared, reader.take(length) if length else None


def rpc_call(payload):
    """The procedure an RPC calls (its number, or its name) and its parameters."""
    reader = Reader(payload, struct.unpack("<I", payload[:4])[0])
    size = reader.number("<H")
    procedure = reader.number("<H") if size == 0xFFFF else reader.take(size * 2).decode("utf-16-le")
    reader.number("<H")  # options
    parameters = []
    while reader.at < len(payload) and payload[reader.at] not in (0x80, 0xFF, 0xFE):
        parameters.append(parameter(reader))
    return procedure, parameters


def shown(value):
    return "NULL" if value is None else value.hex()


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
        self.collation = COLLATIONS[arguments.collation]
        self.handles = 0
        self.most_parameters = arguments.most_parameters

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
            link.send(REPLY, login_ack(self.collation))
            self.answer(link)
        except (Closed, OSError):
            pass
        finally:
            if self.mode == "decline-encryption":
                say("closed login7=%s" % ("yes" if login_seen else "no"))
            sock.close()

    def call(self, payload):
        """Prints an RPC's parameters. Returns the refusal SQL Server would answer it with, or
        None, and what ends its answer: the handle of a statement it prepared, and DONEPROC."""
        try:
            procedure, parameters = rpc_call(payload)
        except (ValueError, struct.error) as failure:
            say("rpc unreadable %s" % failure)
            return None, done(0, DONEPROC)
        say("rpc %s parameters=%d" % (procedure, len(parameters)))
        # The test reads what the peer prints only between its statements: thousands of lines
        # would fill the pipe and stop the peer mid-answer.
        if len(parameters) <= MOST_PRINTED:
            for number, (name, declared, value) in enumerate(parameters, 1):
                say("parameter %d %s %s" % (number, declared, shown(value)))
        if len(parameters) > self.most_parameters:
            return error(8003, 16, "The incoming request has too many parameters. The server supports a maximum "
                                   "of 2100 parameters. Reduce the number of parameters and resend the request.") \
                + done(DONE_ERROR, DONEPROC), None
        if procedure in (SP_PREPARE, SP_PREPEXEC):
            self.handles += 1
            return None, returned_handle(self.handles) + done(0, DONEPROC)
        return None, done(0, DONEPROC)

    def answer(self, link):
        lock_timeout = None
        held = []  # the timer that ends the statement being held
        send_lock = threading.Lock()

        def end_held(reply):
            with send_lock:
                if held:
                    held.pop().cancel()
                    link.send(REPLY, reply)

        def send(reply):
            with send_lock:
                link.send(REPLY, reply)

        while True:
            kind, payload = link.read_message()
            if kind == ATTENTION:
                say("attention")
                if self.mode == "hold":
                    # The server acknowledges every cancel, whether or not a statement ran.
                    with send_lock:
                        if held:
                            held.pop().cancel()
                        link.send(REPLY, done(DONE_ATTN))
                continue
            text = statement_text(kind, payload)
            say(("statement " if link.tls else "plain statement ") + " ".join(text.split())[:MOST_PRINTED_TEXT])
            # What ends the answer: a batch's DONE, or an RPC's handle and DONEPROC.
            ending = done()
            if kind == RPC:
                refusal, ending = self.call(payload)
                if refusal is not None:
                    send(refusal)
                    continue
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
                    wait, reply = self.release_after, ending
                with send_lock:
                    held.append(later(wait, end_held, reply))
            else:
                send(ending)


def returned_handle(handle):
    """The handle of a statement prepared, as the output parameter of sp_prepexec."""
    value = struct.pack("<HBBIH", 0, 0, 0x01, 0, 0) + bytes([0x26, 4, 4]) + struct.pack("<i", handle)
    return struct.pack("<Bi", 0x79, 0) + bytes([0xAC]) + value


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["silent-before-login", "decline-encryption", "refuse-login",
                                         "silent-after-login", "hold", "encrypt-off"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--hold", default="")
    parser.add_argument("--release-after", type=float, default=3600)
    parser.add_argument("--give-up", type=float, default=20)
    parser.add_argument("--collation", choices=sorted(COLLATIONS), default="latin1")
    parser.add_argument("--most-parameters", type=int, default=2100)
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
