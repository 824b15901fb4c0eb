"""The SMTP server of the mail tests (scripts/mailservers starts it with /usr/bin/python3).

One listener speaks plain SMTP and offers STARTTLS, another speaks TLS from the first byte, a
third the same with a certificate of the test CA for another host name.
Both offer AUTH LOGIN only, for one user and password. Every accepted message is kept raw in
the spool folder (<n>.eml) with its envelope beside it (<n>.json: sender, recipients, user),
so a test reads exactly the bytes the client sent.
"""

import argparse
import asyncio
import itertools
import json
import os
import signal
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Spool:
    def __init__(self, folder):
        self.folder = folder
        self.counter = itertools.count(1)
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            n = f"{os.getpid()}-{next(self.counter)}"
        base = os.path.join(self.folder, n)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        data = session.auth_data
        user = data.login.decode() if isinstance(data, LoginPassword) else ""
        with open(base + ".json.part", "w", encoding="utf-8") as f:
            json.dump({"from": envelope.mail_from, "rcpt": envelope.rcpt_tos, "user": user}, f)
        os.rename(base + ".json.part", base + ".json")
        os.rename(base + ".eml.part", base + ".eml")
        return "250 OK"


def authenticator_for(user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (mechanism == "LOGIN" and isinstance(auth_data, LoginPassword)
              and auth_data.login == user.encode() and auth_data.password == password.encode())
        # handled=False: the server answers a refusal with 535 itself.
        return AuthResult(success=True, auth_data=auth_data) if ok else AuthResult(
            success=False, handled=False)
    return authenticate


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--tls-port", type=int, required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--spool", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--other-host-port", type=int, required=True)
    parser.add_argument("--other-host-cert", required=True)
    args = parser.parse_args()

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.cert, args.key)
    # The same CA, but a certificate for another host: a client must refuse it.
    other_host = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    other_host.minimum_version = ssl.TLSVersion.TLSv1_2
    other_host.load_cert_chain(args.other_host_cert, args.key)
    spool = Spool(args.spool)
    common = dict(
        authenticator=authenticator_for(args.user, args.password),
        auth_exclude_mechanism=["PLAIN"],
        auth_require_tls=False,
        decode_data=False,
        data_size_limit=64 * 1024 * 1024,
    )

    class StartTlsController(Controller):
        def factory(self):
            return SMTP(self.handler, tls_context=context, require_starttls=False, **common)

    class ImplicitTlsController(Controller):
        def factory(self):
            return SMTP(self.handler, **common)

    plain = StartTlsController(spool, hostname="127.0.0.1", port=args.port)
    implicit = ImplicitTlsController(spool, hostname="127.0.0.1", port=args.tls_port,
                                     ssl_context=context)
    wrong_host = ImplicitTlsController(spool, hostname="127.0.0.1", port=args.other_host_port,
                                       ssl_context=other_host)
    plain.start()
    implicit.start()
    wrong_host.start()
    with open(args.ready, "w") as f:
        f.write(str(os.getpid()))

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    plain.stop()
    implicit.stop()
    wrong_host.stop()


if __name__ == "__main__":
    main()
